// A text factory's drop folder read as the factories write it: files written in several goes,
// rewritten in place by the factory or by the program's own editor, rolled, dropped again, with
// names in another code page; retrievals run again and again, cut short by a crash, or two at
// once. Whatever happens, each tonnage is posted once, at its day, and nothing held back is lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>

#include "common/file_systems.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/grid_model.h"
#include "platform/system/clock.h"
#include "platform/system/file_identity.h"
#include "platform/text/textfile.h"
#include "production/file_editor/production_entry.h"
#include "production/posting/tonnage_posting.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_run.h"
#include "production/text_files/drop_folder.h"
#include "production/text_files/drop_folder_fixture.h"
#include "production/text_files/production_files.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;


// Every file of the pattern is copied, archived, removed from the drop folder and read from its
// copy, which goes too; the lines of all files are posted.
TEST_F(Fichiers, LesFichiersDeposesSontArchivesLusEtIntegres) {
    Depose(QStringLiteral("FABR01.DAT"),
           {Frmm("261201", "1234", 2, 400000), Frmm("261201", "1234", 2, 350000), Frmm("261210", "5678", 1, 200000)});
    // A line of 0 tonnes: nothing produced, nothing posted or held, its file archived as any other.
    Depose(QStringLiteral("fabr02.dat"),
           {Frmm("261201", "1234", 2, 100000), Frmm("261202", "XYZ ", 1, 50000), Frmm("261203", "1234", 2, 0)});
    Depose(QStringLiteral("AUTRE.TXT"), {Frmm("261201", "1234", 2, 100000)});
    QDir().mkpath(archives);
    testsupport::Ecrit_fichier(archives + "FABR01141226.old", "une archive d'un autre jour");
    Ouvre("ALPHA");
    Etat_retours etat;
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Terminee);
    EXPECT_EQ(Messages::Textes(), (QStringList{Message_pdf(), "Récupération terminée !"}));
    EXPECT_EQ(Fichiers_de(depot), QStringList{"AUTRE.TXT"});
    EXPECT_EQ(Fichiers_de(archives), (QStringList{"FABR01141226.old", "FABR01141226_1.old", "fabr02141226.old"}));
    EXPECT_EQ(testsupport::Lit_fichier(archives + "fabr02141226.old"),
              platform::Octets_windows(
                  {Frmm("261201", "1234", 2, 100000), Frmm("261202", "XYZ ", 1, 50000), Frmm("261203", "1234", 2, 0)}));
    EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + "FABR01.DAT"));
    EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + "fabr02.dat"));
    // 1234 v2 on 01/12 from both files in one line; 5678 out of its version's period; XYZ unknown.
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|8.5"});
    ASSERT_EQ(etat.erreurs.size(), 2u);
    EXPECT_EQ(etat.erreurs[0].code_usine, QStringLiteral("5678"));
    EXPECT_EQ(etat.erreurs[1].code_usine, QStringLiteral("XYZ"));
    EXPECT_EQ(etat.erreurs[1].genre, Genre_erreur::Produit_inconnu);
}

// Files archived and removed from the folder they are read in would be gone unread: whatever the
// format, the retrieval stops at its message and the files stay. Not archived, the dropped file
// itself is read and stays the factory's: its lines are remembered, never posted twice.
TEST_F(Fichiers, DepotEtRepertoireTemporaireConfondus) {
    Ouvre("ALPHA");
    factories::usine.CHEMIN_RECUP_USINE = foundation::REP_TEMP;
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("*.DAT");
    ASSERT_TRUE(
        platform::Ecrit_fichier_windows(foundation::REP_TEMP + "PROD0112.DAT", {Frmm("261201", "1234", 2, 100000)}));
    for (const char* format : {"FRMM", "LIM", "WUP"}) {
        factories::usine.FORMAT_RECUP_TEXTE_USINE = QString::fromLatin1(format);
        Recupere(Issue_recuperation::Interrompue);
        EXPECT_EQ(
            Messages::Textes(),
            QStringList{"ATTENTION : le chemin de récup ne doit pas être le même que le répertoire temporaire !"});
        EXPECT_TRUE(QFile::exists(foundation::REP_TEMP + "PROD0112.DAT")) << format;
        EXPECT_FALSE(QDir(archives).exists()) << format;
    }
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("FRMM");
    Recupere(Issue_recuperation::Terminee);
    EXPECT_TRUE(QFile::exists(foundation::REP_TEMP + "PROD0112.DAT"));
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|1"});
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|1"});
}

// A file is never taken from the drop folder before its lines are posted or noted: one that cannot
// be archived has its lines posted and stays, told; a retrieval run again posts nothing of it, and
// archives it once it can.
TEST_F(Fichiers, UnFichierQuiNePeutEtreArchiveResteSansEtreRelu) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261201", "1234", 2, 400000)});
    testsupport::Ecrit_fichier(archives.chopped(1), "un fichier à la place du dossier d'archives");
    Ouvre("ALPHA");
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Messages::Textes(), (QStringList{Message_pdf(), "Récupération terminée !"}));
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR01.DAT"});
    EXPECT_EQ(etat.messages,
              QStringList{"Le fichier FABR01.DAT n'a pu être archivé dans " + archives + " : il reste dans " + depot});
    EXPECT_TRUE(platform::Lit_lignes_windows(foundation::REP_TEMP + "PB_RECUP.TXT")->contains(etat.messages[0]));
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|4"});

    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|4"});
    QFile::remove(archives.chopped(1));
    Recupere(Issue_recuperation::Rien);
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());
    EXPECT_EQ(Fichiers_de(archives), QStringList{"FABR01141226.old"});
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|4"});
}

// A line the factory is still writing is not read: its first part would post 3 kg for 3 tonnes and
// its end be refused. The file stays until it is whole; its line is then posted once, whole.
TEST_F(Fichiers, UneLigneEcriteEnDeuxFoisEstLueEntiere) {
    const QString troisieme = Frmm("261212", "1234", 2, 300000);
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 400000)});
    Ajoute(QStringLiteral("FABR01.DAT"), platform::Encode_windows(troisieme.chopped(3)));
    Ouvre("ALPHA");
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|4"});
    EXPECT_EQ(etat.messages, QStringList{"Fichier FABR01.DAT : sa dernière ligne n'est pas terminée (l'usine l'écrit "
                                         "encore ?), elle sera lue par une prochaine récupération, une fois son "
                                         "fichier resté 10 minutes sans changer"});
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR01.DAT"});

    Ajoute(QStringLiteral("FABR01.DAT"), platform::Encode_windows(troisieme.right(3)) + "\r\n");
    etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|4", "1234|12|35|2026-12-12 00:00:00|3"}));
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());
    EXPECT_EQ(Fichiers_de(archives), QStringList{"FABR01141226.old"});
}

// A factory's system that writes a batch's line in two goes (its fields when the batch starts, its
// quantity when it ends), its file kept in the folder: the automatic retrieval that finds the half
// line finds it again at its next tick, a minute later, and the user runs one by hand meanwhile.
// The half line is neither posted (40 kg of a 4 t batch, the rest then asked about as a correction)
// nor told unreadable (to be corrected in the editor while the factory writes it): it waits until
// its file has stayed as it is for ten minutes; finished, it is posted once, whole, nothing asked.
TEST_F(Fichiers, UneLigneAMoitieEcriteNEstPasLueParDeuxRecuperationsRapprochees) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    struct Cas {
        const char* format;
        const char* masque;
        const char* nom;
        QStringList lues;  // read before
        QString moitie, reste;
        QStringList tonnages;
    };
    const QString lot = Frmm("261214", "1234", 2, 400000);
    const std::vector<Cas> cas{
        {"FRMM",
         "FABR*.DAT",
         "FABR.DAT",
         {Frmm("261214", "5678", 2, 300000)},
         lot.chopped(3),
         lot.right(3),
         {"1234|12|35|2026-12-14 00:00:00|4", "5678|22|35|2026-12-14 00:00:00|3"}},
        {"LIM",
         "FABR*.DAT",
         "FABR.DAT",
         {"LOT1|5678|Z|||5678|2|14/12/2026|3000"},
         "LOT2|1234|Z|||1234|2|14/12/2026|40",
         "00",
         {"1234|12|35|2026-12-14 00:00:00|4", "5678|22|35|2026-12-14 00:00:00|3"}},
        {"WUP",
         "PROD*.TXT",
         "PROD1412.TXT",
         {"F1234      12", Wup_detail("3")},
         Wup_detail("4"),
         ".25",
         {"1234|12|35|2026-12-14 00:00:00|3", "1234|12|35|2026-12-14 00:00:00|4.25"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.format);
        Repart_de_rien();
        factories::usine.FORMAT_RECUP_TEXTE_USINE = QString::fromLatin1(c.format);
        factories::usine.NOM_FICHIER_RECUP_USINE = QString::fromLatin1(c.masque);
        const QString nom = QString::fromLatin1(c.nom);
        const auto a = [](int h, int m) { return QDateTime(QDate(2026, 12, 14), QTime(h, m)); };
        platform::Fixe_horloge(a(5, 0));
        Depose(nom, c.lues);
        Recupere(Issue_recuperation::Terminee);
        const QStringList avant = Tonnages();

        platform::Fixe_horloge(a(5, 58));
        Ajoute(nom, platform::Encode_windows(c.moitie));
        const QStringList attend{QStringLiteral("Fichier ") + nom +
                                 QStringLiteral(" : sa dernière ligne n'est pas terminée (l'usine l'écrit encore ?), "
                                                "elle sera lue par une prochaine récupération, une fois son fichier "
                                                "resté 10 minutes sans changer")};
        for (const QDateTime& quand : {a(6, 0), a(6, 1), a(6, 2)}) {
            SCOPED_TRACE(quand.toString().toStdString());
            platform::Fixe_horloge(quand);
            const Etat_retours etat =
                quand == a(6, 2) ? Recupere(Issue_recuperation::Rien) : Recupere_auto(Issue_recuperation::Rien);
            EXPECT_EQ(etat.messages, attend);
            EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
            EXPECT_EQ(Tonnages(), avant);
        }

        platform::Fixe_horloge(a(6, 5));
        Ajoute(nom, platform::Encode_windows(c.reste) + "\r\n");
        platform::Fixe_horloge(a(6, 20));
        const Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        EXPECT_EQ(Tonnages(), c.tonnages);
    }
}

// A factory that writes one file per batch, its one line without a line end, as many Windows
// exporters do: with the transfer window open (its automatic retrieval ticking every 65 seconds
// until a run finds lines) and then a user retrieving by hand every five minutes, each file's line
// is posted by the first retrieval ten minutes after the first one that found the file so, however
// many came between; once, whole, nothing asked.
TEST_F(Fichiers, UneDerniereLigneSansFinEstLueDixMinutesApresLaPremiereRecuperationQuiLaTrouvee) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    foundation::Execute_base_usines(QStringLiteral("Update USINES set DATE_RECUP_USINE = ? where CODE_USINE = 1"),
                                    {QDateTime(QDate(2026, 12, 13), QTime(0, 0))});
    const auto a = [](int h, int m, int s = 0) { return QDateTime(QDate(2026, 12, 14), QTime(h, m, s)); };
    const auto ecrit = [&](const QString& nom, const QString& ligne, const QDateTime& quand) {
        platform::Fixe_horloge(quand);
        ASSERT_TRUE(platform::Ecrit_fichier_octets(depot + nom, platform::Encode_windows(ligne)));
        Date_fichier(nom, quand);
    };
    // The tick of the window: a run when the day has had none that found lines.
    const auto tic = [&](const QDateTime& quand) {
        platform::Fixe_horloge(quand);
        if (!Recuperation_due(quand.date(), Date_recuperation_enregistree())) return;
        Etat_retours etat;
        Messages::Efface();
        Recuperation_automatique(Periode_automatique(quand.date()), {}, etat);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
    };
    ecrit(QStringLiteral("FABR0545.DAT"), Frmm("261214", "1234", 2, 400000), a(5, 45));
    QDateTime quand = a(5, 45, 30);
    QDateTime postee;
    for (; quand < a(6, 10); quand = quand.addSecs(65)) {
        tic(quand);
        if (!postee.isValid() && !Tonnages().isEmpty()) postee = quand;
    }
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-14 00:00:00|4"});
    // Ten minutes after 05:45:30, at the first tick then.
    EXPECT_EQ(postee, a(5, 56, 20));
    EXPECT_EQ(factories::usine.DATE_RECUP_USINE.date(), QDate(2026, 12, 14));

    ecrit(QStringLiteral("FABR0612.DAT"), Frmm("261214", "5678", 2, 300000), a(6, 12));
    postee = QDateTime();
    for (quand = a(6, 15); quand <= a(7, 0); quand = quand.addSecs(300)) {
        tic(quand.addSecs(-30));
        platform::Fixe_horloge(quand);
        Etat_retours etat =
            Recupere(postee.isValid() || quand < a(6, 25) ? Issue_recuperation::Rien : Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        if (!postee.isValid() && Tonnages().size() == 2) postee = quand;
    }
    EXPECT_EQ(postee, a(6, 25));
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-14 00:00:00|4", "5678|22|35|2026-12-14 00:00:00|3"}));
}

// A file whose only line has no line end yet, found by a retrieval, then renamed by the night's
// rotation (a new file begun under its name): its line is read ten minutes after that first
// retrieval, as it would have been under its old name, not ten minutes after the renamed file is
// found.
TEST_F(Fichiers, UneLigneEnAttenteGardeSonHeureQuandSonFichierEstRenomme) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto a = [](int j, int h, int m) { return QDateTime(QDate(2026, 12, j), QTime(h, m)); };
    platform::Fixe_horloge(a(13, 22, 0));
    ASSERT_TRUE(platform::Ecrit_fichier_octets(depot + "FABR.DAT",
                                               platform::Encode_windows(Frmm("261213", "1234", 2, 400000))));
    Recupere(Issue_recuperation::Rien);
    ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + "FABR20261213.DAT"));
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261214", "5678", 2, 300000)});
    platform::Fixe_horloge(a(14, 6, 0));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-13 00:00:00|4", "5678|22|35|2026-12-14 00:00:00|3"}));
}

// A held line that lost, on its way through the grid, the file lines it stands for: posted so, its
// tonnage would be in the formulation system while those lines stay held, shown again by the next
// retrieval and posted a second time. It is refused, said; the retrieval shows it again whole, and
// posted then, it is posted once, for good.
TEST_F(Fichiers, UneLigneRetenueSansSesLignesDeFichierNEstPasIntegree) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261212", "1234", 2, 400000), Frmm("261212", "XYZ ", 2, 250000)});
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    ASSERT_EQ(Genres(etat), QStringList{"2:XYZ:2.500"});
    etat.erreurs[0].formule = QStringLiteral("1234");
    etat.erreurs[0].origines.clear();
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Ok});
    Reprend_lignes_cochees(etat, {});
    EXPECT_EQ(Messages::Textes(),
              QStringList{"La ligne 1 ne tient plus aux lignes du fichier de l'usine qu'elle représente : elle n'est "
                          "pas intégrée, pour ne pas l'être deux fois. Relancez la récupération, puis corrigez-la à "
                          "nouveau."});
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-12 00:00:00|4"});

    etat = Recupere(Issue_recuperation::Terminee);
    ASSERT_EQ(Genres(etat), QStringList{"2:XYZ:2.500"});
    etat.erreurs[0].formule = QStringLiteral("1234");
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    for (int fois = 0; fois < 2; ++fois) EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|2.5", "1234|12|35|2026-12-12 00:00:00|4"}));
}

// A line that does not fit the layout is never posted: it is told with its reason, and its file
// stays in the drop folder to be corrected, its other lines posted; corrected, that line alone is
// posted and the file archived.
TEST_F(Fichiers, UneLigneIllisibleResteDansSonFichierJusquACorrection) {
    const QString bonne = Frmm("261211", "1234", 2, 250000);
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 400000), bonne.left(27) + "   2500O0"});
    Ouvre("ALPHA");
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|4"});
    EXPECT_EQ(
        etat.messages,
        (QStringList{"Fichier FABR01.DAT, ligne 2 illisible (quantité illisible) : " + bonne.left(27) + "   2500O0",
                     "Le fichier FABR01.DAT reste dans " + depot +
                         " tant que toutes ses lignes ne sont pas lisibles : corrigez-le (\"Visualiser un "
                         "fichier\")"}));
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR01.DAT"});
    Recupere(Issue_recuperation::Rien);

    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 400000), bonne});
    etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|4", "1234|12|35|2026-12-11 00:00:00|2.5"}));
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());
}

// A factory that keeps its file in its folder: a quantity corrected in the program's own editor
// ("Visualiser un fichier") posts nothing by itself: the line waits for the user, both readings
// told, until he says whether it corrects the posted line (nothing posted) or is a batch of its own;
// a line the factory adds is posted once. Run again and again between the edits, the retrieval
// posts each tonnage once.
TEST_F(Fichiers, UnFichierReecritSurPlaceNeRepostePasSesLignes) {
    // Both quantities filled, as the editor reads and writes them.
    const auto ligne = [](int jour, qint64 centiemes) {
        return Ligne_frmm(QDate(2026, 12, jour), "1234", 2, centiemes, true);
    };
    Depose(QStringLiteral("FABR01.DAT"), {ligne(1, 400000), ligne(10, 100000), ligne(10, 100000)});
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Recupere(Issue_recuperation::Terminee);
    const QStringList premiere{"1234|12|35|2026-12-01 00:00:00|4", "1234|12|35|2026-12-10 00:00:00|2"};
    EXPECT_EQ(Tonnages(), premiere);
    EXPECT_EQ(Memoire(), (QStringList{"FABR01.DAT|1234|2|20261201|0|I|4", "FABR01.DAT|1234|2|20261210|0|I|1",
                                      "FABR01.DAT|1234|2|20261210|1|I|1"}));
    Recupere(Issue_recuperation::Rien);

    // The second line of the 10th corrected in the editor, 1000 kg becoming 1500.
    foundation::Modele_grille grille, controle;
    Fichier_lu lu;
    ASSERT_TRUE(Affiche_fichier(grille, controle, depot + "FABR01.DAT", true, lu));
    grille.Fixe_texte(3, colonnes_fichier::quantite, QStringLiteral("1500"));
    Messages::Repondre(Reponse::Ok);
    ASSERT_TRUE(Enregistre_fichier(grille, controle, depot + "FABR01.DAT", true, true, platform::Aujourdhui(), lu))
        << Messages::Textes().join('|').toStdString();
    const QStringList doute{
        "La ligne 3 du fichier FABR01.DAT (code usine 1234) dit 1.5 tonnes où une ligne de mêmes "
        "code, version et jour a été intégrée pour 1 tonnes (sa ligne 3) : correction de cette "
        "ligne, ou nouvelle fabrication ? Elle attend votre décision : cochez-la puis validez les "
        "lignes cochées.",
        "   (version 2, fabriquée le 10/12/2026 pour 1.5 tonnes)"};
    // It waits, by hand or automatically, at every retrieval, until the user decides.
    for (int fois = 0; fois < 2; ++fois) {
        Etat_retours etat =
            fois == 0 ? Recupere(Issue_recuperation::Terminee) : Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(Tonnages(), premiere);
        EXPECT_EQ(etat.messages, doute);
        EXPECT_EQ(Genres(etat), QStringList{"11:1234:1.500"});
        EXPECT_TRUE(etat.erreurs[0].coche.isEmpty());
    }
    // Said to be a correction: noted, nothing posted, never shown again.
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_EQ(Messages::Textes().value(0),
              QStringLiteral("La ligne 3 du fichier FABR01.DAT (1234, 1.5 T fabriquée le 10/12/2026) dit 1.5 tonnes "
                             "où une ligne de mêmes code, version et jour a été intégrée pour 1 tonnes (sa ligne 3) : "
                             "correction de cette ligne, ou nouvelle fabrication ?\n\nOui : c'est une correction, "
                             "elle n'est pas intégrée (corrigez si besoin le tonnage intégré dans ORBEN) et n'est plus "
                             "présentée.\nNon : c'est une nouvelle fabrication, elle est intégrée.\nAnnuler : la "
                             "ligne reste dans la liste des erreurs."));
    EXPECT_TRUE(etat.erreurs.empty());
    EXPECT_EQ(Tonnages(), premiere);
    Recupere(Issue_recuperation::Rien);

    // A posted line's version changed in the editor would be a new line, posted again: asked
    // first, "Non" writes nothing.
    ASSERT_TRUE(Affiche_fichier(grille, controle, depot + "FABR01.DAT", true, lu));
    grille.Fixe_texte(1, colonnes_fichier::version, QStringLiteral("3"));
    Messages::Efface();
    Messages::Repondre(Reponse::Non);
    EXPECT_FALSE(Enregistre_fichier(grille, controle, depot + "FABR01.DAT", true, true, platform::Aujourdhui(), lu));
    EXPECT_EQ(
        Messages::Textes(),
        QStringList{"1 ligne(s) de ce fichier déjà intégrée(s) dans ORBEN changent de code, de version ou de jour "
                    ": la prochaine récupération les intégrerait une seconde fois (corrigez plutôt le tonnage "
                    "dans ORBEN). Enregistrer quand même ?"});
    Recupere(Issue_recuperation::Rien);

    ASSERT_TRUE(platform::Ajoute_lignes_windows(depot + "FABR01.DAT", {ligne(11, 300000)}));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-01 00:00:00|4", "1234|12|35|2026-12-10 00:00:00|2",
                                       "1234|12|35|2026-12-11 00:00:00|3"}));
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages().size(), 3);
}

// A factory that writes a batch number in the columns no layout reads, as it should so that its
// batches are told apart: a line removed and a quantity corrected in "Visualiser un fichier", saved
// twice, change those lines alone; the other lines keep what the factory wrote, and only the
// corrected one waits for the user.
TEST_F(Fichiers, UneCorrectionDansLEditeurGardeLesAutresLignesTellesQuelles) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    // Day, code, version, the batch in place of the code's copy, the quantity in both places.
    const auto ligne = [](const char* lot, int kilos) {
        const QString quantite = QStringLiteral("%1").arg(kilos * 100, 9);
        return QStringLiteral("12612121234002") + QLatin1String(lot) + quantite + quantite;
    };
    Depose(QStringLiteral("FABR01.DAT"), {ligne("L001", 4000), ligne("L002", 1000), ligne("L003", 1000)});
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-12 00:00:00|6"});

    foundation::Modele_grille grille, controle;
    Fichier_lu lu;
    ASSERT_TRUE(Affiche_fichier(grille, controle, depot + "FABR01.DAT", true, lu));
    grille.Fixe_cellule(1, colonnes_fichier::code);
    Supprime_ligne_fichier(grille);
    for (const char* kilos : {"1500", "2000"}) {
        grille.Fixe_texte(2, colonnes_fichier::quantite, QString::fromLatin1(kilos));
        Messages::Efface();
        Messages::Repondre({Reponse::Oui, Reponse::Ok});
        ASSERT_TRUE(Enregistre_fichier(grille, controle, depot + "FABR01.DAT", true, true, platform::Aujourdhui(), lu))
            << Messages::Textes().join('|').toStdString();
        EXPECT_EQ(platform::Lit_lignes_windows(depot + "FABR01.DAT")->value(0), ligne("L002", 1000)) << kilos;
    }
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"11:1234:2.000"});
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-12 00:00:00|6"});
}

// A factory file kept as a rolling window: each day its oldest day goes and a new day comes, the
// file written again whole. Only the new day is posted; the days gone are simply gone.
TEST_F(Fichiers, UnFichierGlissantNePosteQueSesJoursNouveaux) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto jour = [](int j) {
        const QByteArray date = QStringLiteral("2612%1").arg(j, 2, 10, QLatin1Char('0')).toLatin1();
        return QStringList{Frmm(date.constData(), "1234", 2, 100000 * j),
                           Frmm(date.constData(), "1234", 2, 100000 * j)};
    };
    Depose(QStringLiteral("FABR.DAT"), jour(8) + jour(9) + jour(10));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages().size(), 3);
    for (int nouveau = 11; nouveau <= 13; ++nouveau) {
        Depose(QStringLiteral("FABR.DAT"), jour(nouveau - 2) + jour(nouveau - 1) + jour(nouveau));
        Recupere(Issue_recuperation::Terminee);
        Recupere(Issue_recuperation::Rien);
    }
    QStringList attendus;
    for (int j = 8; j <= 13; ++j)
        attendus << QStringLiteral("1234|12|35|2026-12-%1 00:00:00|%2").arg(j, 2, 10, QLatin1Char('0')).arg(2 * j);
    EXPECT_EQ(Tonnages(), attendus);
}

// A held line corrected in its file is posted with its new value; one corrected in a field of its
// identity (its version) is a new line, the old one gone. Posted from the grid, a held line is never
// shown again.
TEST_F(Fichiers, UneLigneRetenueCorrigeeDansSonFichierEstPosteeAvecSaValeur) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QString negative = QStringLiteral("126121012340021234   999999-00400000");
    Depose(QStringLiteral("FABR01.DAT"),
           {Frmm("261210", "1234", 2, 500000), negative, Frmm("261210", "4321", 1, 100000)});
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), (QStringList{"1:4321:1.000", "9:1234:-4.000"}));
    // Shown again, once each, by the next retrieval.
    etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), (QStringList{"1:4321:1.000", "9:1234:-4.000"}));

    Depose(QStringLiteral("FABR01.DAT"),
           {Frmm("261210", "1234", 2, 500000), Frmm("261210", "1234", 2, 400000), Frmm("261210", "4321", 1, 100000)});
    etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), QStringList{"1:4321:1.000"});
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|4", "1234|12|35|2026-12-10 00:00:00|5"}));

    // Posted knowingly from the grid: gone from the next retrievals.
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_TRUE(etat.erreurs.empty());
    EXPECT_EQ(Tonnages().size(), 3);
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages().size(), 3);
}

// WUP: a detail line added under the last product of a file is read with its product, and posted
// alone; the same product and version on two days are posted each at its own day.
TEST_F(Fichiers, UnDetailWupEstLuAvecSonProduit) {
    Ouvre("ALPHA");
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("WUP");
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("PROD*.TXT");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QString produit = QStringLiteral("F1234      12");
    Depose(QStringLiteral("PROD1012.TXT"), {produit, Wup_detail("2"), Wup_detail("1.5")});
    Depose(QStringLiteral("PROD1112.TXT"), {produit, Wup_detail("3")});
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|3.5", "1234|12|35|2026-12-11 00:00:00|3"}));

    Ajoute(QStringLiteral("PROD1012.TXT"), platform::Encode_windows(Wup_detail("0.25")) + "\r\n");
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|0.25", "1234|12|35|2026-12-10 00:00:00|3.5",
                                       "1234|12|35|2026-12-11 00:00:00|3"}));
    Recupere(Issue_recuperation::Rien);
}

// The held lines are the own database's from the moment they are held: a crash (the program's
// state dropped) before the user saw them, the file long archived, and the next retrieval shows
// them again, by hand or automatic; the automatic one never posts a negative quantity.
TEST_F(Fichiers, LesLignesRetenuesSurviventAUnArret) {
    Depose(QStringLiteral("FABR01.DAT"),
           {Frmm("261210", "1234", 2, 500000), QStringLiteral("126121012340021234   999999-00400000")});
    Ouvre("ALPHA");
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), QStringList{"9:1234:-4.000"});
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());
    // Leaving the factory writes nothing back: the line is the own database's already.
    EXPECT_TRUE(Rend_lignes_a_l_usine(etat.erreurs));
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());

    for (int fois = 0; fois < 2; ++fois) {
        etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"9:1234:-4.000"});
        etat = Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"9:1234:-4.000"});
    }
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    EXPECT_EQ(Memoire().filter(QStringLiteral("|R|")).size(), 1);
}

// A line posted whose note as posted changes no row in the own database (the row no longer under
// this run's claim, or gone): a failure told, not a success; the line, still noted as being posted,
// is held by the next retrieval for the user to check, never posted again by itself.
TEST_F(Fichiers, UneNoteQuiNeChangeAucuneLigneEstDite) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 500000)});
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER SANS_EFFET BEFORE UPDATE ON LIGNES_RECUP_USINE WHEN NEW.ETAT = 'I' BEGIN SELECT "
                       "RAISE(IGNORE); END"));
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER SANS_EFFET"));
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    EXPECT_TRUE(
        etat.messages.contains("Ligne intégrée mais non notée comme telle dans la base USINES : la prochaine "
                               "récupération la présentera comme interrompue"))
        << etat.messages.join('\n').toStdString();
    EXPECT_EQ(Memoire(), QStringList{"FABR01.DAT|1234|2|20261210|0|E|5"});
    etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), QStringList{"10:1234:5.000"});
    EXPECT_EQ(Tonnages().size(), 1);
}

// A line whose posting was cut short between the formulation system's commit and its note in the
// own database (a crash there: the note refused) is neither posted again by the next retrieval, by
// hand or automatic, nor lost: it is held for the user to check, and posted once he does.
TEST_F(Fichiers, UneLigneDontLIntegrationAEteInterrompueEstRetenue) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 500000)});
    Ouvre("ALPHA");
    Recupere_coupee();
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    ASSERT_EQ(Memoire().size(), 1);
    EXPECT_TRUE(Memoire()[0].startsWith("FABR01.DAT/")) << Memoire()[0].toStdString();
    EXPECT_TRUE(Memoire()[0].endsWith("|1234|2|20261210|0|E|5")) << Memoire()[0].toStdString();

    for (int fois = 0; fois < 2; ++fois) {
        Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"10:1234:5.000"});
        EXPECT_EQ(etat.messages.value(0), QStringLiteral("Intégration interrompue de la ligne 1 du fichier FABR01.DAT "
                                                         "(code usine 1234) : vérifiez dans ORBEN si son tonnage y est "
                                                         "avant de la valider !"));
        EXPECT_EQ(Tonnages().size(), 1);
        if (fois == 1) {
            // Checked, not there (the factory's system rolled it back, say): posted by the user.
            Formulation()->Execute(QStringLiteral("DELETE FROM ST_PFO_TON"));
            Coche_toutes(etat.erreurs, true);
            Messages::Efface();
            Messages::Repondre({Reponse::Non, Reponse::Ok, Reponse::Non});
            Reprend_lignes_cochees(etat, {});
            EXPECT_TRUE(etat.erreurs.empty());
        }
    }
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Memoire().filter(QStringLiteral("|I|")).size(), 1);
}

// Two retrievals of one drop folder at once (two users, or two machines on one own database): both
// read the line, one posts it, the other leaves it, told; the tonnage is posted once.
TEST_F(Fichiers, DeuxRecuperationsALaFoisNIntegrentQuUneFois) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 500000)});
    Ouvre("ALPHA");
    QStringList pa, pb;
    const auto a = Lit_fichiers_production({}, pa), b = Lit_fichiers_production({}, pb);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->lignes.size(), 1u);
    ASSERT_EQ(b->lignes.size(), 1u);
    const Resultat_envoi ra = Envoi_tonnages_ORBEN(a->lignes, {});
    Resultat_envoi rb = Envoi_tonnages_ORBEN(b->lignes, {});
    EXPECT_EQ(ra.integrees, 1);
    EXPECT_EQ(rb.integrees, 0);
    EXPECT_TRUE(rb.erreurs.empty());
    EXPECT_EQ(rb.messages, QStringList{"Intégration de la ligne 1 du fichier FABR01.DAT laissée : une autre "
                                       "récupération l'a déjà prise"});
    std::vector<Ligne_erreur> erreurs;
    Termine_fichiers_production(*a, erreurs, pa);
    Termine_fichiers_production(*b, rb.erreurs, pb);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
}

// A file read before its lines were remembered one by one (its first bytes remembered): the lines
// within those bytes were taken and are not posted again, those after are; a file rewritten since,
// of which nobody can tell what was taken, has its lines held for the user to check.
TEST_F(Fichiers, UnFichierLuAvantQueSesLignesSoientMemoriseesNEstPasReposte) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QStringList lignes{Frmm("261201", "1234", 2, 400000), Frmm("261210", "1234", 2, 100000)};
    Depose(QStringLiteral("FABR01.DAT"), lignes);
    Depose(QStringLiteral("FABR02.DAT"), {Frmm("261202", "1234", 2, 200000)});
    const QByteArray lu = platform::Octets_windows({lignes[0]});
    for (const auto& [nom, empreinte] : {std::pair{"FABR01.DAT", platform::Empreinte_sha256(lu)},
                                         std::pair{"FABR02.DAT", platform::Empreinte_sha256("autre")}})
        foundation::base_usines->Execute(
            QStringLiteral(
                "INSERT INTO FICHIERS_RECUP_USINE (CODE_USINE,NOM_FICHIER,TAILLE,EMPREINTE) VALUES (1,?,?,?)"),
            {QString::fromLatin1(nom), double(lu.size()), QString::fromLatin1(empreinte)});
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|1"});
    EXPECT_EQ(Genres(etat), QStringList{"10:1234:2.000"});
    EXPECT_EQ(Memoire(), (QStringList{"FABR01.DAT|1234|2|20261201|0|I|4", "FABR01.DAT|1234|2|20261210|0|I|1",
                                      "FABR02.DAT|1234|2|20261202|0|E|2"}));
    etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), QStringList{"10:1234:2.000"});
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|1"});
}

// A factory's file in its folder, changed as factories and users change it between retrievals run by
// hand and automatically: written in two goes, a quantity corrected in place, rolled, a negative
// line held then corrected. Each tonnage is posted once, at its day.
TEST_F(Fichiers, RecuperationsEtEditionsEntremeleesPostentChaqueTonnageUneFois) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto ligne = [](int jour, qint64 centiemes) {
        return Ligne_frmm(QDate(2026, 12, jour), QStringLiteral("1234"), 2, centiemes, true);
    };
    const QString nom = QStringLiteral("FABR.DAT");
    const auto total = [&] {
        double t = 0;
        for (const QString& l : Tonnages()) t += l.section('|', 4).toDouble();
        return t;
    };
    Depose(nom, {ligne(1, 400000), ligne(2, 100000)});
    Recupere(Issue_recuperation::Terminee);
    Ajoute(nom, platform::Encode_windows(ligne(3, 300000).left(20)));
    Recupere_auto(Issue_recuperation::Rien);
    Ajoute(nom, platform::Encode_windows(ligne(3, 300000).mid(20)) + "\r\n");
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(total(), 8);
    // The first day's batch, posted, said other in the file: it waits for the user, and still waits
    // when the day rolls out of the file, until he settles it.
    Depose(nom, {ligne(1, 600000), ligne(2, 100000), ligne(3, 300000)});
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"11:1234:6.000"});
    Depose(nom, {ligne(2, 100000), ligne(3, 300000), ligne(4, 200000), ligne(4, -100000)});
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), (QStringList{"9:1234:-1.000", "11:1234:6.000"}));
    Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(total(), 10);
    Depose(nom, {ligne(2, 100000), ligne(3, 300000), ligne(4, 200000), ligne(4, 100000)});
    etat = Recupere(Issue_recuperation::Terminee);
    // Said to be a correction: nothing posted, never shown again.
    ASSERT_EQ(Genres(etat), QStringList{"11:1234:6.000"});
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    for (int fois = 0; fois < 2; ++fois) {
        Recupere(Issue_recuperation::Rien);
        Recupere_auto(Issue_recuperation::Rien);
    }
    EXPECT_EQ(total(), 11);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-01 00:00:00|4", "1234|12|35|2026-12-02 00:00:00|1",
                                       "1234|12|35|2026-12-03 00:00:00|3", "1234|12|35|2026-12-04 00:00:00|1",
                                       "1234|12|35|2026-12-04 00:00:00|2"}));
}

// The formulation system refuses the commit of a line's tonnage: whether it kept it is unknown. The
// line is held for the user to check, the next retrievals, automatic ones included, never post it
// again by themselves.
TEST_F(Fichiers, UneValidationRefuseeLaisseLaLigneAVerifier) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 500000)});
    Ouvre("ALPHA");
    // The statements go through; the commit is refused (a constraint checked at the commit).
    platform::Connexion& formulation = *foundation::OraDatabaseOrig;
    formulation.Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    formulation.Execute(QStringLiteral("CREATE TABLE CLE_PERE (ID INTEGER PRIMARY KEY)"));
    formulation.Execute(
        QStringLiteral("CREATE TABLE CLE_FILLE (ID INTEGER REFERENCES CLE_PERE(ID) DEFERRABLE INITIALLY DEFERRED)"));
    formulation.Execute(QStringLiteral(
        "CREATE TRIGGER REFUS_VALIDATION AFTER INSERT ON ST_PFO_TON BEGIN INSERT INTO CLE_FILLE VALUES (1); END"));
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), QStringList{"10:1234:5.000"});
    EXPECT_EQ(etat.messages.value(0), QStringLiteral("Intégration interrompue de la ligne 1 du fichier FABR01.DAT : "
                                                     "vérifiez dans ORBEN si son tonnage y est avant de la valider !"));
    formulation.Execute(QStringLiteral("DROP TRIGGER REFUS_VALIDATION"));
    for (int fois = 0; fois < 2; ++fois) {
        etat = Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"10:1234:5.000"});
    }
    EXPECT_TRUE(Tonnages().isEmpty());
}

// The own database refuses the notes of the lines (busy, or refusing them): nothing is posted of
// them, the file stays where it is and is read again, once the base takes them, posted once.
TEST_F(Fichiers, SansNotePossibleRienNEstIntegreNiArchive) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 500000), Frmm("261211", "4321", 1, 100000)});
    Ouvre("ALPHA");
    foundation::base_usines->Execute(QStringLiteral(
        "CREATE TRIGGER REFUS BEFORE INSERT ON LIGNES_RECUP_USINE BEGIN SELECT RAISE(ABORT, 'base occupée'); END"));
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_TRUE(Tonnages().isEmpty());
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR01.DAT"});
    EXPECT_TRUE(etat.messages.filter("La mémoire des fichiers ne peut être écrite dans la base USINES").size() > 0)
        << etat.messages.join('\n').toStdString();
    EXPECT_TRUE(etat.messages.filter("Les lignes retenues n'ont pu être notées dans la base USINES").size() > 0)
        << etat.messages.join('\n').toStdString();
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER REFUS"));
    for (int fois = 0; fois < 2; ++fois) {
        etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"1:4321:1.000"});
    }
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());
}

// A WUP name gives a day and a month: a file left in its folder keeps the day it was given when it
// was first found, whatever its time says; the same name written again with other lines a year
// later is a new file, its lines posted at their new day.
TEST_F(Fichiers, UnNomWupQuiRevientUnAnPlusTardEstUnNouveauFichier) {
    Ouvre("ALPHA");
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("WUP");
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("PROD*.TXT");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto ecrit = [&](const QDateTime& quand, const char* quantite) {
        Depose(QStringLiteral("PROD1012.TXT"), {QStringLiteral("F1234      12"), Wup_detail(quantite)});
        Date_fichier(QStringLiteral("PROD1012.TXT"), quand);
    };
    ecrit(QDateTime(QDate(2026, 12, 10), QTime(18, 0)), "2");
    Recupere(Issue_recuperation::Terminee);
    // A year on, the file still there; then its time moved, its bytes the same.
    platform::Fixe_horloge(QDateTime(QDate(2027, 12, 14), QTime(9, 30)));
    Recupere(Issue_recuperation::Rien);
    ecrit(QDateTime(QDate(2027, 12, 10), QTime(18, 0)), "2");
    Recupere(Issue_recuperation::Rien);
    // Written again on the 10th of December 2027, with that day's production.
    ecrit(QDateTime(QDate(2027, 12, 10), QTime(18, 0)), "3");
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|2", "1234|12|35|2027-12-10 00:00:00|3"}));
}

// When what was taken cannot be read in the own database (a damaged table), no file is read and
// nothing is posted, at every run, automatic or not; the files stay.
TEST_F(Fichiers, SansMemoireDesFichiersRienNEstLu) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 500000)});
    Ouvre("ALPHA");
    foundation::base_usines->Execute(QStringLiteral("DROP TABLE LIGNES_RECUP_USINE"));
    foundation::base_usines->Execute(QStringLiteral("CREATE TABLE LIGNES_RECUP_USINE (ABIME INTEGER)"));
    for (int fois = 0; fois < 2; ++fois) {
        Recupere(Issue_recuperation::Interrompue);
        ASSERT_EQ(Messages::Textes().size(), 1);
        EXPECT_TRUE(Messages::Textes()[0].startsWith(
            "Ce qui a déjà été intégré des fichiers de l'usine ne peut être lu dans la base USINES ("));
        EXPECT_TRUE(Messages::Textes()[0].endsWith(") : aucun fichier n'est lu et rien n'est intégré."));
        Recupere_auto(Issue_recuperation::Interrompue);
    }
    EXPECT_TRUE(Tonnages().isEmpty());
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR01.DAT"});
}

// A name written in another code page, or holding a line break or an escape sequence, is read
// like any other and archived under a clean name; an entry that is no plain file is told, and the
// retrieval does not call itself a plain success.
TEST_F(Fichiers, LesNomsQueLeSystemeNeLitPasSontLusOuDits) {
    const QByteArray noms[] = {"FABR\xE9 04.DAT", "FABR\n02.DAT", "FABR\x1b[31m03.DAT"};
    int jour = 1;
    for (const QByteArray& nom : noms) {
        const QByteArray chemin = QFile::encodeName(depot) + nom;
        // Qt cannot name the first: written by the system's own calls.
        const QByteArray date = QStringLiteral("26120%1").arg(jour++).toLatin1();
        const QByteArray contenu = platform::Octets_windows({Frmm(date.constData(), "1234", 2, 100000)});
        FILE* fichier = std::fopen(chemin.constData(), "wb");
        ASSERT_NE(fichier, nullptr);
        ASSERT_EQ(std::fwrite(contenu.constData(), 1, size_t(contenu.size()), fichier), size_t(contenu.size()));
        std::fclose(fichier);
    }
    // A link to a file elsewhere is not followed.
    testsupport::Ecrit_fichier(testsupport::Chemin("ailleurs.txt"),
                               platform::Octets_windows({Frmm("261209", "1234", 2, 100000)}));
    ASSERT_TRUE(QFile::link(testsupport::Chemin("ailleurs.txt"), depot + "FABR99.DAT"));
    Ouvre("ALPHA");
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-01 00:00:00|1", "1234|12|35|2026-12-02 00:00:00|1",
                                       "1234|12|35|2026-12-03 00:00:00|1"}));
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Récupération terminée, mais 1 fichier(s) de l'usine n'ont pu "
                                                        "être lus : voyez la liste des problèmes."));
    EXPECT_EQ(etat.messages, QStringList{"Le fichier FABR99.DAT n'est pas un fichier ordinaire : il n'est pas lu"});
    QStringList archivees = Fichiers_de(archives);
    archivees.sort();
    EXPECT_EQ(archivees, (QStringList{"FABR_02141226.old", "FABR_[31m03141226.old", "FABRé 04141226.old"}));
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR99.DAT"});
    // Each remembered under its name as told, the file being archived.
    QStringList memoire;
    for (const QString& l : Memoire()) memoire << l.section('/', 0, 0) + '|' + l.section('|', 1);
    EXPECT_EQ(memoire,
              (QStringList{"FABR\\x0A02.DAT|1234|2|20261202|0|I|1", "FABR\\x1B[31m03.DAT|1234|2|20261203|0|I|1",
                           "FABR\\xE9 04.DAT|1234|2|20261201|0|I|1"}));
}

// A negative quantity is not posted: its line waits in the error grid with its reason, the lines
// around it are posted, and ticked it is posted as it is.
TEST_F(Fichiers, UneQuantiteNegativeEstRetenueAvecSaRaison) {
    Depose(QStringLiteral("FABR01.DAT"),
           {Frmm("261210", "1234", 2, 500000), QStringLiteral("126121012340021234   999999-00400000")});
    Ouvre("ALPHA");
    Etat_retours etat;
    Messages::Repondre({Reponse::Ok, Reponse::Ok});  // the report's PDF, "Récupération terminée !"
    EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    ASSERT_EQ(etat.erreurs.size(), 1u);
    const Ligne_erreur& l = etat.erreurs[0];
    EXPECT_EQ(l.genre, Genre_erreur::Quantite_negative);
    EXPECT_EQ((QStringList{l.code_usine, l.formule, l.version, l.date, l.quantite, l.tonnes}),
              (QStringList{"1234", "1234", "2", "10/12/2026", "-4.000", "-4"}));
    EXPECT_EQ(etat.messages,
              (QStringList{"Quantité négative sur la formule ORBEN de code usine 1234 : ligne retenue, cochez-la "
                           "pour l'intégrer telle quelle",
                           "   (version 2, fabriquée le 10/12/2026 pour -4 tonnes)"}));
    EXPECT_TRUE(platform::Lit_lignes_windows(foundation::REP_TEMP + "PB_RECUP.TXT")->contains(etat.messages[0]));

    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    Reprend_lignes_cochees(etat, {});
    // Posted: its reason leaves the problem list, which has nothing left to print.
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(etat.messages, QStringList());
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|-4", "1234|12|35|2026-12-10 00:00:00|5"}));
}

// A held line its format cannot carry (a WUP mask whose names cannot tell its day) is asked about:
// No keeps it in the grid and stops; Yes lets it go, journaled, and writes nothing.
TEST_F(Fichiers, UneLigneQueLeFormatNePeutPorterEstDemandee) {
    Ouvre("ALPHA");
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("WUP");
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("PRODUCTION*.TXT");
    Ligne_erreur l;
    l.code_usine = QStringLiteral("1234");
    l.formule = QStringLiteral("1234");
    l.version = QStringLiteral("2");
    l.date = QStringLiteral("10/12/2026");
    l.quantite = QStringLiteral("-4.000");
    for (const auto& [depart, fin] : {std::pair{Depart_lignes::Usine_quittee, "quitter l'usine ?"},
                                      std::pair{Depart_lignes::Nouvelle_recuperation, "lancer la récupération ?"}}) {
        Messages::Efface();
        Messages::Repondre(Reponse::Non);
        EXPECT_FALSE(Rend_lignes_a_l_usine({l}, depart));
        EXPECT_EQ(Messages::Textes(),
                  QStringList{QStringLiteral("La ligne 1 (1234 du 10/12/2026) ne peut être réécrite dans le fichier "
                                             "de récupération de l'usine et sera perdue, voulez-vous quand même ") +
                              QString::fromUtf8(fin)});
    }
    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    EXPECT_TRUE(Rend_lignes_a_l_usine({l}));
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());
}

// Lines of two days go into two WUP files; when the second cannot be written (a folder in its
// place), the first is put back as it was: the lines are all in the grid and in no file.
TEST_F(Fichiers, UnFichierWupNonEcritRemetLesAutres) {
    Ouvre("ALPHA");
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("WUP");
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("PROD*.TXT");
    const auto ligne = [](const char* date) {
        Ligne_erreur l;
        l.code_usine = QStringLiteral("1234");
        l.version = QStringLiteral("2");
        l.date = QString::fromLatin1(date);
        l.quantite = QStringLiteral("-4.000");
        return l;
    };
    const QStringList avant{"F5678       1", Wup_detail("3")};
    Depose(QStringLiteral("PROD091226.TXT"), avant);
    QDir().mkpath(depot + "PROD101226.TXT");
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Rend_lignes_a_l_usine({ligne("09/12/2026"), ligne("10/12/2026")}));
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith("Les lignes non intégrées n'ont pu être réécrites dans " + depot +
                                                 "PROD101226.TXT ("));
    EXPECT_EQ(testsupport::Lit_fichier(depot + "PROD091226.TXT"), platform::Octets_windows(avant));
}

// Two retrievals of one drop folder at once, the first one done, its file archived, before the
// second posts what it read: the second posts nothing of that file again, holds none of its lines a
// second time, and tells what became of each of its files; a file taken away meanwhile is said so.
TEST_F(Fichiers, UnFichierArchiveParLAutreRecuperationNEstPasRepris) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 500000), Frmm("261211", "XYZ ", 1, 100000)});
    Ouvre("ALPHA");
    QStringList pa, pb;
    const auto a = Lit_fichiers_production({}, pa);
    Depose(QStringLiteral("FABR02.DAT"), {Frmm("261212", "1234", 2, 200000)});
    const auto b = Lit_fichiers_production({}, pb);
    ASSERT_TRUE(a && b);
    Resultat_envoi ra = Envoi_tonnages_ORBEN(a->lignes, {});
    Termine_fichiers_production(*a, ra.erreurs, pa);
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR02.DAT"});

    Resultat_envoi rb = Envoi_tonnages_ORBEN(b->lignes, {});
    EXPECT_EQ(rb.integrees, 1);
    EXPECT_EQ(rb.messages.filter("FABR01.DAT"), QStringList{"Intégration de la ligne 1 du fichier FABR01.DAT laissée : "
                                                            "une autre récupération l'a déjà prise"});
    // The factory takes its second file back before the end.
    QFile::remove(depot + "FABR02.DAT");
    Termine_fichiers_production(*b, rb.erreurs, pb);
    EXPECT_EQ(pb, (QStringList{"Le fichier FABR01.DAT a été archivé par une autre récupération faite en même temps : "
                               "les lignes qu'elle en a prises ne sont pas reprises ici",
                               "Le fichier FABR02.DAT ne peut plus être lu dans " + depot +
                                   " (retiré ou remplacé pendant la récupération) : il n'est pas archivé"}));
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|5", "1234|12|35|2026-12-12 00:00:00|2"}));
    QStringList memoire;
    for (const QString& l : Memoire()) memoire << l.section('/', 0, 0).section('|', 0, 0) + '|' + l.section('|', 1);
    EXPECT_EQ(memoire, (QStringList{"FABR01.DAT|1234|2|20261210|0|I|5", "FABR01.DAT|XYZ|1|20261211|0|R|1",
                                    "FABR02.DAT|1234|2|20261212|0|I|2"}));

    // The held line is shown once, its tonnes once, by every later retrieval.
    for (int fois = 0; fois < 2; ++fois)
        EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"2:XYZ:1.000"});
    EXPECT_EQ(Tonnages().size(), 2);
}

// The own database refusing the note that a file is archived (as a program stopped at that step):
// the file stays in the drop folder, its lines remembered under its name; the next file the factory
// drops under that name is not taken for it, and the line held of it is still shown, never lost.
TEST_F(Fichiers, UnArchivageQueLaBaseNePeutNoterLaisseLeFichier) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 500000), Frmm("261211", "XYZ ", 1, 100000)});
    Ouvre("ALPHA");
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER REFUS BEFORE UPDATE OF NOM_FICHIER ON LIGNES_RECUP_USINE BEGIN SELECT "
                       "RAISE(ABORT, 'base occupée'); END"));
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER REFUS"));
    EXPECT_EQ(Genres(etat), QStringList{"2:XYZ:1.000"});
    EXPECT_EQ(Fichiers_de(depot), QStringList{"FABR01.DAT"}) << etat.messages.join('\n').toStdString();
    Recupere(Issue_recuperation::Terminee);
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());

    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261212", "1234", 2, 200000)});
    for (int fois = 0; fois < 2; ++fois)
        EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"2:XYZ:1.000"});
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|5", "1234|12|35|2026-12-12 00:00:00|2"}));
}

// A file read while the factory writes it again from its start (empty, then whole): a line whose
// posting was cut short, and a held line, stay held for the user whatever the file shows meanwhile,
// and are neither posted again by themselves nor doubled when they come back. The cut line's bytes
// are alike any batch of its product, size and day: in the file come back they wait as well, once,
// asked whether they are that line or another batch.
TEST_F(Fichiers, UnFichierLuPendantQuIlEstReecritNOubliePasUneLigneInterrompue) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QStringList lignes{Frmm("261210", "1234", 2, 500000), Frmm("261211", "XYZ ", 1, 100000)};
    Depose(QStringLiteral("FABR01.DAT"), lignes);
    Recupere_coupee();
    EXPECT_EQ(Memoire(), (QStringList{"FABR01.DAT|1234|2|20261210|0|E|5", "FABR01.DAT|XYZ|1|20261211|0|R|1"}));

    Depose(QStringLiteral("FABR01.DAT"), {});
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), (QStringList{"2:XYZ:1.000", "10:1234:5.000"}));
    for (int fois = 0; fois < 2; ++fois) {
        Depose(QStringLiteral("FABR01.DAT"), lignes);
        etat = Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), (QStringList{"2:XYZ:1.000", "10:1234:5.000", "11:1234:5.000"}));
        EXPECT_EQ(etat.messages.filter("dont l'intégration a été interrompue").size(), 1)
            << etat.messages.join('\n').toStdString();
    }
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    EXPECT_EQ(Memoire(), (QStringList{"FABR01.DAT|1234|2|20261210|0|E|5", "FABR01.DAT|1234|2|20261210|1|R|5",
                                      "FABR01.DAT|XYZ|1|20261211|0|R|1"}));
}

// A line whose posting was cut short and whose file is archived: the user, asked when he validates
// it, says whether its tonnage is in ORBEN. Not answered, it stays; in ORBEN, it is only noted
// posted and never shown again, its tonnage posted once.
TEST_F(Fichiers, UneLigneInterrompueDejaDansOrbenEstSeulementNotee) {
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261210", "1234", 2, 500000)});
    Ouvre("ALPHA");
    Recupere_coupee();
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());

    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), QStringList{"10:1234:5.000"});
    const QString question =
        "Intégration interrompue de la ligne 1 du fichier FABR01.DAT (1234, 5 T fabriquée le 10/12/2026) : son "
        "tonnage est-il déjà dans ORBEN ?\n\nOui : il y est, la ligne est seulement notée intégrée.\nNon : il n'y "
        "est pas, la ligne est intégrée.\nAnnuler : la ligne reste dans la liste des erreurs.";
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Annuler, Reponse::Ok});
    Reprend_lignes_cochees(etat, {});
    EXPECT_EQ(
        Messages::Textes(),
        (QStringList{question, "Aucune donnée mise à jour : les lignes cochées restent dans la liste des erreurs !"}));
    ASSERT_EQ(Genres(etat), QStringList{"10:1234:5.000"});
    EXPECT_TRUE(etat.erreurs[0].coche.isEmpty());

    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_EQ(Messages::Textes().mid(0, 2), (QStringList{question, "Données mise à jour !"}));
    EXPECT_TRUE(etat.erreurs.empty());
    for (int fois = 0; fois < 2; ++fois) {
        Recupere(Issue_recuperation::Rien);
        Recupere_auto(Issue_recuperation::Rien);
    }
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-10 00:00:00|5"});
    ASSERT_EQ(Memoire().size(), 1);
    EXPECT_TRUE(Memoire()[0].endsWith("|1234|2|20261210|0|I|5")) << Memoire()[0].toStdString();
}

// A held line posted from the grid that the formulation system refuses, whose hold the own
// database then does not take back: the user is told it, and the line, left as being posted, is
// held by the next retrieval for the user to check, never posted by itself.
TEST_F(Fichiers, UneLigneRefuseeNonRetenueEstDite) {
    Depose(QStringLiteral("FABR01.DAT"), {QStringLiteral("126121012340021234   999999-00400000")});
    Ouvre("ALPHA");
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    ASSERT_EQ(Genres(etat), QStringList{"9:1234:-4.000"});
    Formulation()->Execute(QStringLiteral(
        "CREATE TRIGGER REFUS_TONNAGE BEFORE INSERT ON ST_PFO_TON BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER REFUS_RETENUE BEFORE UPDATE ON LIGNES_RECUP_USINE "
                       "WHEN NEW.ETAT = 'R' BEGIN SELECT RAISE(ABORT, 'occupée'); END"));
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    Reprend_lignes_cochees(etat, {});
    EXPECT_TRUE(
        etat.messages.contains("Ligne non intégrée et non notée comme retenue dans la base USINES : la "
                               "prochaine récupération la présentera comme interrompue"))
        << etat.messages.join('\n').toStdString();
    Formulation()->Execute(QStringLiteral("DROP TRIGGER REFUS_TONNAGE"));
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER REFUS_RETENUE"));
    etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), QStringList{"10:1234:-4.000"});
    EXPECT_TRUE(Tonnages().isEmpty());
}

// A held line two retrievals showed (two users, or a retrieval run again on another machine): the
// second retrieval noting it held again took nothing, so it is posted, once, from whichever list is
// validated first; validated then from the other list, it is not posted there, stays in that list
// unticked, and the end message says that nothing was done.
TEST_F(Fichiers, UneLigneRepriseParUneAutreRecuperationResteEtNEstPasDiteFaite) {
    Depose(QStringLiteral("FABR01.DAT"),
           {Frmm("261210", "1234", 2, 500000), QStringLiteral("126121012340021234   999999-00400000")});
    Ouvre("ALPHA");
    Etat_retours premiere = Recupere(Issue_recuperation::Terminee);
    Etat_retours seconde = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(premiere), QStringList{"9:1234:-4.000"});
    EXPECT_EQ(Genres(seconde), QStringList{"9:1234:-4.000"});

    Coche_toutes(premiere.erreurs, true);
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    Reprend_lignes_cochees(premiere, {});
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|-4", "1234|12|35|2026-12-10 00:00:00|5"}));

    Coche_toutes(seconde.erreurs, true);
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    Reprend_lignes_cochees(seconde, {});
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Aucune donnée mise à jour : les lignes cochées restent dans la liste des erreurs !"});
    ASSERT_EQ(Genres(seconde), QStringList{"9:1234:-4.000"});
    EXPECT_TRUE(seconde.erreurs[0].coche.isEmpty());
    EXPECT_TRUE(seconde.messages.contains(
        "Intégration de la ligne 2 du fichier FABR01.DAT laissée : une autre récupération l'a déjà prise"))
        << seconde.messages.join('\n').toStdString();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-10 00:00:00|-4", "1234|12|35|2026-12-10 00:00:00|5"}));
    Recupere(Issue_recuperation::Rien);
}

// A factory whose system writes no line end after its last line: that line is read once its file
// has stayed as it was for ten minutes from one retrieval to another (a line still being written
// changes its file), by hand or automatically, a file of one line too. Until then the user is told it waits,
// and no run says it found nothing or ended as usual.
TEST_F(Fichiers, UneDerniereLigneSansFinDeLigneEstLueQuandSonFichierNeChangePlus) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto sans_fin = [&](const QString& nom, const QStringList& lignes) {
        QByteArray octets = platform::Octets_windows(lignes);
        octets.chop(2);
        testsupport::Ecrit_fichier(depot + nom, octets);
    };
    const auto total = [&] {
        double t = 0;
        for (const QString& l : Tonnages()) t += l.section('|', 4).toDouble();
        return t;
    };
    const QString attend = QStringLiteral(
        "la dernière ligne de 1 fichier(s) de l'usine n'est pas terminée : elle sera lue par une prochaine "
        "récupération, une fois son fichier resté 10 minutes sans changer.");
    const auto a = [](int h, int m) { return QDateTime(QDate(2026, 12, 14), QTime(h, m)); };

    // By hand, a file of three lines.
    sans_fin(QStringLiteral("FABR01.DAT"),
             {Frmm("261212", "1234", 2, 100000), Frmm("261212", "1234", 2, 300000), Frmm("261212", "1234", 2, 300000)});
    platform::Fixe_horloge(a(14, 0));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Récupération terminée, mais ") + attend);
    EXPECT_EQ(total(), 4);
    platform::Fixe_horloge(a(14, 10));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Récupération terminée !"));
    EXPECT_EQ(total(), 7);
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(total(), 7);

    // A file of one line: nothing posted at first, which is not "nothing to retrieve".
    sans_fin(QStringLiteral("FABR02.DAT"), {Frmm("261213", "1234", 2, 500000)});
    platform::Fixe_horloge(a(14, 20));
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Rien n'a été récupéré : ") + attend);
    platform::Fixe_horloge(a(14, 30));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(total(), 12);

    // Automatic, a new file every day: each day's last line is read the day after.
    for (int jour = 15; jour <= 17; ++jour) {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, jour), QTime(6, 0)));
        const QByteArray date = QStringLiteral("2612%1").arg(jour).toLatin1();
        sans_fin(QStringLiteral("FABR%1.DAT").arg(jour),
                 {Frmm(date.constData(), "1234", 2, 200000), Frmm(date.constData(), "1234", 2, 100000)});
        Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(total(), 12 + 3 * (jour - 15) + 2) << jour;
    }
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 18), QTime(6, 0)));
    Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(total(), 21);
    Recupere_auto(Issue_recuperation::Rien);
    EXPECT_EQ(total(), 21);
}

// A factory that rotates its file each day (FABR.DAT renamed FABR261212.DAT, a new FABR.DAT begun):
// the renamed file is the file read, only what was written in it since is posted; the new file is
// new. Nothing is posted twice, however many times the retrieval runs.
TEST_F(Fichiers, UnFichierRenommeParSaRotationNEstPasReposte) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261212", "1234", 2, 400000), Frmm("261212", "5678", 2, 500000)});
    Recupere(Issue_recuperation::Terminee);
    // Written on after the retrieval, then rotated.
    Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(Frmm("261212", "1234", 2, 300000)) + "\r\n");
    ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + "FABR261212.DAT"));
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261213", "1234", 2, 200000)});
    Recupere(Issue_recuperation::Terminee);
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|3", "1234|12|35|2026-12-12 00:00:00|4",
                                       "1234|12|35|2026-12-13 00:00:00|2", "5678|22|35|2026-12-12 00:00:00|5"}));
}

// The same rotation in a drop folder on a network share mounted again since the retrieval before (a
// workstation restarted): its files keep their inodes, the share takes another device number. The
// renamed file is still the file read, not a copy for the user to sort out.
TEST_F(Fichiers, UnFichierRenommeSurUnPartageRemonteNEstPasReposte) {
    if (const QString raison = testsupport::Montage_indisponible(); !raison.isEmpty())
        GTEST_SKIP() << raison.toStdString();
    testsupport::Partage_reseau partage(depot);
    ASSERT_TRUE(partage.Erreur().isEmpty()) << partage.Erreur().toStdString();
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261212", "1234", 2, 400000), Frmm("261212", "5678", 2, 500000)});
    Recupere(Issue_recuperation::Terminee);
    Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(Frmm("261212", "1234", 2, 300000)) + "\r\n");
    ASSERT_TRUE(partage.Remonte()) << partage.Erreur().toStdString();
    ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + "FABR261212.DAT"));
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261213", "1234", 2, 200000)});
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.erreurs.empty()) << etat.messages.join('\n').toStdString();
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|3", "1234|12|35|2026-12-12 00:00:00|4",
                                       "1234|12|35|2026-12-13 00:00:00|2", "5678|22|35|2026-12-12 00:00:00|5"}));
}

// A file remembered by an older version, whose identity carried the device before the inode, and
// rotated since: still the file read.
TEST_F(Fichiers, UnFichierRenommeConnuDUneVersionPrecedenteNEstPasReposte) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261212", "1234", 2, 400000)});
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(foundation::base_usines->Execute(
                  QStringLiteral("UPDATE FICHIERS_RECUP_USINE SET IDENTITE = '2049:' || IDENTITE")),
              1);
    ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + "FABR261212.DAT"));
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261213", "1234", 2, 200000)});
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.erreurs.empty()) << etat.messages.join('\n').toStdString();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|4", "1234|12|35|2026-12-13 00:00:00|2"}));
}

// Files that take each other's names: two names swapped, or a rotation that moves each day's file
// one number on (FABR.1.DAT becomes FABR.2.DAT, FABR.DAT becomes FABR.1.DAT, a new FABR.DAT
// begins). Each file keeps what was read of it, whatever name it bears: only the new day is posted,
// nothing is held.
TEST_F(Fichiers, DesFichiersQuiEchangentLeursNomsNeSontPasRepostes) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto renomme = [&](const char* de, const char* vers) {
        ASSERT_TRUE(QFile::rename(depot + de, depot + vers)) << de;
    };
    // The j-th of December's batch of `code`, of j tonnes.
    const auto jour = [](int j, const char* code) {
        const QByteArray date = QStringLiteral("2612%1").arg(j, 2, 10, QLatin1Char('0')).toLatin1();
        return QStringList{Frmm(date.constData(), code, 2, 100000 * j)};
    };
    Depose(QStringLiteral("FABR1.DAT"), jour(1, "1234"));
    Depose(QStringLiteral("FABR2.DAT"), jour(2, "5678"));
    Recupere(Issue_recuperation::Terminee);
    renomme("FABR1.DAT", "FABR.TMP");
    renomme("FABR2.DAT", "FABR1.DAT");
    renomme("FABR.TMP", "FABR2.DAT");
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-01 00:00:00|1", "5678|22|35|2026-12-02 00:00:00|2"}));

    // The oldest file goes, the others move one number on.
    Depose(QStringLiteral("FABR.DAT"), jour(3, "1234"));
    Recupere(Issue_recuperation::Terminee);
    for (int j = 4; j <= 7; ++j) {
        QFile::remove(depot + "FABR.2.DAT");
        if (QFile::exists(depot + "FABR.1.DAT")) renomme("FABR.1.DAT", "FABR.2.DAT");
        renomme("FABR.DAT", "FABR.1.DAT");
        Depose(QStringLiteral("FABR.DAT"), jour(j, "1234"));
        const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.erreurs.empty()) << j << ' ' << etat.messages.join('\n').toStdString();
        Recupere(Issue_recuperation::Rien);
    }
    QStringList attendus{"1234|12|35|2026-12-01 00:00:00|1"};
    for (int j = 3; j <= 7; ++j)
        attendus << QStringLiteral("1234|12|35|2026-12-%1 00:00:00|%2").arg(j, 2, 10, QLatin1Char('0')).arg(j);
    attendus << QStringLiteral("5678|22|35|2026-12-02 00:00:00|2");
    EXPECT_EQ(Tonnages(), attendus);
}

// A copy of a file read (a backup FABR01_SAUV.DAT beside it, made after it was read or dropped with
// it, a file written over with another's lines) begins with exactly what was read of that file: its
// lines are the lines read, noted, never posted again nor asked about, by hand or automatically. A
// line's bytes stand for one line in whichever of the files found they stand: a file that shares a
// line with another, or repeats the start of another and then goes on otherwise, has that line
// noted as the one read, its other lines posted, nothing asked (a factory whose batches can be
// alike byte for byte writes a batch number in the columns no layout reads).
TEST_F(Fichiers, UneCopieDUnFichierLuNEstNiReposteeNiDemandee) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261212", "1234", 2, 400000, "L1")});
    Recupere(Issue_recuperation::Terminee);
    ASSERT_TRUE(QFile::copy(depot + "FABR01.DAT", depot + "FABR01_SAUV.DAT"));
    // Dropped together, both new: the second read is the copy.
    Depose(QStringLiteral("FABR02.DAT"), {Frmm("261213", "1234", 2, 100000, "L2")});
    Depose(QStringLiteral("FABR02_SAUV.DAT"), {Frmm("261213", "1234", 2, 100000, "L2")});
    Depose(QStringLiteral("FABR03.DAT"),
           {Frmm("261213", "5678", 2, 300000, "L3"), Frmm("261212", "1234", 2, 400000, "L1")});
    const QStringList postees{"1234|12|35|2026-12-12 00:00:00|4", "1234|12|35|2026-12-13 00:00:00|1",
                              "5678|22|35|2026-12-13 00:00:00|3"};
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.erreurs.empty()) << etat.messages.join('\n').toStdString();
    EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
    EXPECT_EQ(Tonnages(), postees);
    Recupere(Issue_recuperation::Rien);

    // A file written over with the lines of another file read: nothing new either; what it held
    // beyond what was read of it is gone, and the user is told.
    Depose(QStringLiteral("FABR02.DAT"),
           {Frmm("261213", "5678", 2, 300000, "L3"), Frmm("261212", "1234", 2, 400000, "L1")});
    etat = Recupere(Issue_recuperation::Rien);
    ASSERT_EQ(etat.messages.size(), 1) << etat.messages.join('\n').toStdString();
    EXPECT_TRUE(etat.messages[0].startsWith("Le fichier FABR02.DAT, tel qu'il a été lu le 14/12/2026 à "));
    EXPECT_TRUE(etat.messages[0].endsWith(", a été remplacé dans " + depot +
                                          " par un autre fichier : ce que l'usine y aurait écrit après n'a pu "
                                          "être récupéré"));
    EXPECT_EQ(Tonnages(), postees);

    // The start of FABR04.DAT, then another line: that start is FABR04.DAT's, the other line new.
    Depose(QStringLiteral("FABR04.DAT"),
           {Frmm("261214", "5678", 2, 100000, "L4"), Frmm("261214", "5678", 2, 200000, "L5")});
    Recupere(Issue_recuperation::Terminee);
    Depose(QStringLiteral("FABR04_BIS.DAT"),
           {Frmm("261214", "5678", 2, 100000, "L4"), Frmm("261214", "1234", 2, 200000, "L6")});
    const QStringList avec_04 = QStringList{"1234|12|35|2026-12-12 00:00:00|4", "1234|12|35|2026-12-13 00:00:00|1",
                                            "1234|12|35|2026-12-14 00:00:00|2", "5678|22|35|2026-12-13 00:00:00|3",
                                            "5678|22|35|2026-12-14 00:00:00|3"};
    etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
    EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), avec_04);
}

// A backup copy the factory's system makes again over itself each time (FABR01_SAUV.DAT copied from
// FABR01.DAT as it grows), and one older than its file, dropped once the file was read and left as
// it was: the lines they repeat of the file are the lines read, never posted again nor asked about.
TEST_F(Fichiers, UneCopieRefaiteOuPlusAncienneQueSonFichierNEstPasRepostee) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto copie = [&](const QString& de, const QString& vers) {
        QFile::remove(depot + vers);
        ASSERT_TRUE(QFile::copy(depot + de, depot + vers));
    };
    const auto rien_demande = [&](const Etat_retours& etat) {
        EXPECT_TRUE(etat.erreurs.empty()) << etat.messages.join('\n').toStdString();
        EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
    };
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261212", "1234", 2, 400000)});
    Recupere(Issue_recuperation::Terminee);
    copie(QStringLiteral("FABR01.DAT"), QStringLiteral("FABR01_SAUV.DAT"));
    rien_demande(Recupere(Issue_recuperation::Rien));
    // The file grows, and is copied again.
    Ajoute(QStringLiteral("FABR01.DAT"), platform::Encode_windows(Frmm("261212", "5678", 2, 300000)) + "\r\n");
    copie(QStringLiteral("FABR01.DAT"), QStringLiteral("FABR01_SAUV.DAT"));
    rien_demande(Recupere(Issue_recuperation::Terminee));
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|4", "5678|22|35|2026-12-12 00:00:00|3"}));

    // Read with two lines, then left as it was; its copy from when it had its first line alone.
    const QStringList lignes{Frmm("261213", "1234", 2, 200000), Frmm("261213", "1234", 2, 100000)};
    Depose(QStringLiteral("FABR02.DAT"), lignes);
    Recupere(Issue_recuperation::Terminee);
    Depose(QStringLiteral("FABR02_SAUV.DAT"), {lignes[0]});
    rien_demande(Recupere(Issue_recuperation::Rien));
    rien_demande(Recupere_auto(Issue_recuperation::Rien));
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|4", "1234|12|35|2026-12-13 00:00:00|3",
                                       "5678|22|35|2026-12-12 00:00:00|3"}));
}

// A file kept sorted: a batch written before one already posted of the same formula, version and
// day is that batch alone, posted; nothing is said of the posted one.
TEST_F(Fichiers, UnLotInsereAvantUnLotDejaIntegreEstSeulPoste) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Depose(QStringLiteral("FABR.DAT"), {Frmm("261212", "1234", 2, 400000), Frmm("261213", "1234", 2, 100000)});
    Recupere(Issue_recuperation::Terminee);
    Depose(QStringLiteral("FABR.DAT"),
           {Frmm("261212", "1234", 2, 300000), Frmm("261212", "1234", 2, 400000), Frmm("261213", "1234", 2, 100000)});
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
    EXPECT_TRUE(etat.erreurs.empty());
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|3", "1234|12|35|2026-12-12 00:00:00|4",
                                       "1234|12|35|2026-12-13 00:00:00|1"}));
}

// A file written again from its start where the evening's batch of a product, version and day
// takes the place of the morning's, posted, with another weight: in every format, nobody can tell
// a correction from another batch; the line waits in the error lines with both weights, the
// automatic retrieval leaving it, until the user says it is another batch (posted) or a
// correction (noted, nothing posted).
TEST_F(Fichiers, UneLigneDejaIntegreeReecriteAutrementAttendLUtilisateur) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    struct Cas {
        const char* format;
        const char* masque;
        const char* nom;
        std::function<QStringList(const char*)> lignes;  // of the quantity in tonnes
    };
    const std::vector<Cas> cas{
        {"FRMM", "FABR*.DAT", "FABR.DAT",
         [](const char* t) {
             return QStringList{Frmm("261212", "1234", 2, qlonglong(QString(t).toDouble() * 100000))};
         }},
        {"LIM", "FABR*.DAT", "FABR.DAT",
         [](const char* t) {
             return QStringList{QStringLiteral("X|1234|Z|||1234|2|12/12/2026|%1").arg(QString(t).toDouble() * 1000)};
         }},
        {"WUP", "PROD*.TXT", "PROD1212.TXT",
         [](const char* t) {
             return QStringList{QStringLiteral("F1234      12"), Wup_detail(t)};
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.format);
        Repart_de_rien();
        factories::usine.FORMAT_RECUP_TEXTE_USINE = QString::fromLatin1(c.format);
        factories::usine.NOM_FICHIER_RECUP_USINE = QString::fromLatin1(c.masque);
        Depose(QString::fromLatin1(c.nom), c.lignes("4"));
        Recupere(Issue_recuperation::Terminee);
        Depose(QString::fromLatin1(c.nom), c.lignes("3.5"));
        Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"11:1234:3.500"});
        EXPECT_TRUE(
            etat.messages.value(0).contains("dit 3.5 tonnes où une ligne de mêmes code, version et jour a été "
                                            "intégrée pour 4 tonnes"))
            << etat.messages.value(0).toStdString();
        ASSERT_EQ(Tonnages().size(), 1);
        Coche_toutes(etat.erreurs, true);
        Messages::Repondre({Reponse::Non, Reponse::Ok, Reponse::Non});
        Reprend_lignes_cochees(etat, {});
        EXPECT_TRUE(etat.erreurs.empty());
        Recupere(Issue_recuperation::Rien);
        EXPECT_EQ(Tonnages().size(), 2);
    }
}

// A factory whose lines carry their batch numbers, and a line without one (a batch the user gave
// back to the factory's file, in the program's own layout). FABR.DAT read with that line alone; the
// factory adds batch LOT000002, posted by a run stopped dead before it noted the files; then it
// writes FABR.DAT again, a new file of that name, with both and batch LOT000003. Whether the first
// line is the one posted or another batch alike, nothing tells (its file is another on the disk): it
// waits for the user; the batch whose bytes are its own is the one posted, never asked about (one
// wrong answer would post it twice); the new one is posted.
TEST_F(Fichiers, UnLotDeSonNumeroDejaIntegreNEstPasDemandeDansLeFichierRemplace) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QString a = Frmm("261212", "1234", 2, 400000), b = Frmm("261212", "5678", 2, 300000, "LOT000002"),
                  c = Frmm("261212", "5678", 2, 250000, "LOT000003");
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 12), QTime(8, 0)));
    Depose(QStringLiteral("FABR.DAT"), {a});
    Recupere(Issue_recuperation::Terminee);
    Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(b) + "\r\n");
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER ARRET BEFORE INSERT ON FICHIERS_RECUP_USINE BEGIN SELECT RAISE(ABORT, 'arrêt'); "
                       "END"));
    Recupere(Issue_recuperation::Terminee);
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER ARRET"));
    ASSERT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|4", "5678|22|35|2026-12-12 00:00:00|3"}));
    Depose(QStringLiteral("FABR.DAT"), {a, b, c});
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), QStringList{"11:1234:4.000"});
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|4", "5678|22|35|2026-12-12 00:00:00|2.5",
                                       "5678|22|35|2026-12-12 00:00:00|3"}));
}

// A LIM line carries the formula it is posted under. Held for a formula unknown there, corrected by
// the user in the error lines and posted, then corrected by the factory in its file too: that line
// is the production posted, under its right formula, or another batch of its code, version and day;
// nobody can tell, it waits for the user and is never posted a second time by itself.
TEST_F(Fichiers, UneLigneLimDontLaFormuleChangeAttendLUtilisateur) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("LIM");
    const auto ligne = [](const char* formule) {
        return QStringList{QStringLiteral("X|1234|Z|||%1|2|12/12/2026|4000").arg(QLatin1String(formule))};
    };
    Depose(QStringLiteral("FABR.DAT"), ligne("9999"));
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    ASSERT_EQ(etat.erreurs.size(), 1u);
    etat.erreurs[0].formule = QStringLiteral("1234");
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    const QStringList posee{"1234|12|35|2026-12-12 00:00:00|4"};
    EXPECT_EQ(Tonnages(), posee);

    Depose(QStringLiteral("FABR.DAT"), ligne("1234"));
    for (int fois = 0; fois < 2; ++fois) {
        etat = fois == 0 ? Recupere(Issue_recuperation::Terminee) : Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"11:1234:4.000"});
        EXPECT_EQ(Tonnages(), posee);
    }
}

// An archived file put back in the drop folder under its name with one line changed (5000 kg
// become 5500): it does not go on from the file archived, so its lines are matched by their whole
// text against those archived under its name: the two it repeats are the lines posted, the changed
// one is new, posted, and the problem list and report say how many lines were known and how many
// new. Put back as it was, it posts nothing. (The factory writes its batch numbers: lines that hold
// nothing of their own would be new batches, UnLotPareilAUnLotArchiveEstIntegre.)
TEST_F(Fichiers, UnFichierArchiveRemisSousSonNomEstDit) {
    Ouvre("ALPHA");
    const QStringList lignes{Frmm("261212", "1234", 2, 800000, "L1"), Frmm("261212", "1234", 2, 500000, "L2"),
                             Frmm("261212", "5678", 2, 500000, "L3")};
    Depose(QStringLiteral("FABR01.DAT"), lignes);
    Recupere(Issue_recuperation::Terminee);
    const QByteArray archive = testsupport::Lit_fichier(archives + "FABR01141226.old");
    ASSERT_EQ(archive, platform::Octets_windows(lignes));
    const QStringList posees{"1234|12|35|2026-12-12 00:00:00|13", "5678|22|35|2026-12-12 00:00:00|5"};
    EXPECT_EQ(Tonnages(), posees);
    Depose(QStringLiteral("FABR01.DAT"), {lignes[0], lignes[1], Frmm("261212", "5678", 2, 550000, "L4")});
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    const QString dit = QStringLiteral(
        "Le fichier FABR01.DAT porte le nom d'un fichier déjà intégré et archivé le 14/12/2026 : 2 de ses lignes y "
        "étaient déjà (elles ne sont pas intégrées à nouveau), 1 ligne(s) nouvelle(s)");
    EXPECT_EQ(etat.messages, QStringList{dit});
    EXPECT_TRUE(platform::Lit_lignes_windows(foundation::REP_TEMP + "PB_RECUP.TXT")->contains(dit));
    EXPECT_EQ(Tonnages(), posees + QStringList{"5678|22|35|2026-12-12 00:00:00|5.5"});
    testsupport::Ecrit_fichier(depot + "FABR01.DAT", archive);
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages().size(), 3);
}

// A UTF-8 byte-order mark written first by the factory's exporter is no part of the first line:
// every layout reads its file whole.
TEST_F(Fichiers, UneMarqueDOrdreDesOctetsNEstPasUneLigne) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    testsupport::Ecrit_fichier(depot + "FABR01.DAT",
                               "\xEF\xBB\xBF" + platform::Octets_windows({Frmm("261212", "1234", 2, 400000),
                                                                          Frmm("261212", "1234", 2, 300000)}));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-12 00:00:00|7"});
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("WUP");
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("PROD*.TXT");
    testsupport::Ecrit_fichier(
        depot + "PROD1312.TXT",
        "\xEF\xBB\xBF" + platform::Octets_windows({QStringLiteral("F1234      12"), Wup_detail("2"), Wup_detail("4")}));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|7", "1234|12|35|2026-12-13 00:00:00|6"}));
}

// A retrieval slow to post the lines it claimed, taken for one that stopped by another user on the
// same own database, who says their tonnage is not in the formulation system and validates them:
// that user's re-posting takes the claims over and posts them; the slow run, finding its claims
// gone when it is about to commit, takes its tonnages back. Each line is posted once.
TEST_F(Fichiers, UneLigneRepriseParUnAutrePendantSonIntegrationNEstPasDoublee) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Depose(QStringLiteral("FABR01.DAT"), {Frmm("261212", "1234", 2, 400000), Frmm("261213", "1234", 2, 300000)});
    const auto en_cours = [] {
        return testsupport::Lignes(foundation::base_usines,
                                   QStringLiteral("SELECT count(*) FROM LIGNES_RECUP_USINE WHERE ETAT = 'E'"))
                   .value(0) != QLatin1String("0");
    };
    bool faite = false;
    const Suivi lent{[&](const QString&) {
                         if (faite || !en_cours()) return;
                         faite = true;
                         // The other user: his retrieval holds the lines, he validates them.
                         Etat_retours autre;
                         EXPECT_EQ(Lance_recuperation({}, {}, autre), Issue_recuperation::Terminee);
                         ASSERT_EQ(autre.erreurs.size(), 2u);
                         Coche_toutes(autre.erreurs, true);
                         Reprend_lignes_cochees(autre, {});
                         EXPECT_TRUE(autre.erreurs.empty()) << autre.messages.join('|').toStdString();
                     },
                     {}};
    // Every box answered: OK, and "Non" (not in the formulation system) to the question.
    platform::Fixe_gestionnaire_messages(
        [](const platform::Message& m) { return m.boutons == platform::Boutons::Ok ? Reponse::Ok : Reponse::Non; });
    Etat_retours etat;
    Lance_recuperation({}, lent, etat);
    platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
    ASSERT_TRUE(faite);
    EXPECT_TRUE(etat.erreurs.empty());
    EXPECT_EQ(etat.messages.filter(QStringLiteral("laissée : une autre récupération l'a déjà prise")).size(), 2)
        << etat.messages.join('\n').toStdString();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|4", "1234|12|35|2026-12-13 00:00:00|3"}));
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages().size(), 2);
}

// A mixer of fixed size whose factory writes no batch number: two batches of 1234 version 2 the
// same day are the same 4 t line. The factory appends each batch to FABR.DAT, which the program
// archives and takes away at each retrieval; the next batch begins a new FABR.DAT, alone or with
// another batch. The program took that file away itself: the new one cannot be it come back, its
// lines are new batches, each posted, nothing asked.
TEST_F(Fichiers, UnLotPareilAUnLotArchiveEstIntegre) {
    Ouvre("ALPHA");
    const QString lot = Frmm("261212", "1234", 2, 400000);
    for (const bool seul : {true, false}) {
        SCOPED_TRACE(seul ? "seul dans le nouveau fichier" : "suivi d'un autre lot");
        Repart_de_rien();
        Depose(QStringLiteral("FABR.DAT"), {lot});
        Recupere(Issue_recuperation::Terminee);
        ASSERT_TRUE(Fichiers_de(depot).isEmpty());
        Depose(QStringLiteral("FABR.DAT"),
               seul ? QStringList{lot} : QStringList{lot, Frmm("261212", "5678", 2, 300000)});
        const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
        const QStringList postees{"1234|12|35|2026-12-12 00:00:00|4", "1234|12|35|2026-12-12 00:00:00|4"};
        EXPECT_EQ(Tonnages(), seul ? postees : postees + QStringList{"5678|22|35|2026-12-12 00:00:00|3"});
        Recupere(Issue_recuperation::Rien);
    }
}

// The same mixer, one file per batch kept in the folder (FABR0001.DAT, FABR0002.DAT, each its one
// line, alike): no rotation names one file the other's copy, so each holds a batch of its own,
// posted, whether one retrieval finds both or each is found by its own. Its name's copy
// (FABR0002_SAUV.DAT) is a copy: its line is the line read.
TEST_F(Fichiers, DesFichiersDUnLotPareilSontIntegresChacun) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QString lot = Frmm("261212", "1234", 2, 400000), autre = Frmm("261213", "5678", 2, 300000);
    for (const bool ensemble : {true, false}) {
        SCOPED_TRACE(ensemble ? "trouvés par une récupération" : "trouvés par deux");
        Repart_de_rien();
        Depose(QStringLiteral("FABR0001.DAT"), {lot});
        if (!ensemble) Recupere(Issue_recuperation::Terminee);
        Depose(QStringLiteral("FABR0002.DAT"), {lot});
        Depose(QStringLiteral("FABR0002_SAUV.DAT"), {lot});
        Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        // Read in one run, the two are one tonnage line of their formula, version and day.
        const QStringList postees =
            ensemble ? QStringList{"1234|12|35|2026-12-12 00:00:00|8"}
                     : QStringList{"1234|12|35|2026-12-12 00:00:00|4", "1234|12|35|2026-12-12 00:00:00|4"};
        EXPECT_EQ(Tonnages(), postees);
        // The next day, two more.
        Depose(QStringLiteral("FABR0003.DAT"), {autre});
        Recupere(Issue_recuperation::Terminee);
        Depose(QStringLiteral("FABR0004.DAT"), {autre});
        etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        Recupere(Issue_recuperation::Rien);
        EXPECT_EQ(Tonnages().filter("5678").size(), 2) << Tonnages().join('\n').toStdString();
    }
}
