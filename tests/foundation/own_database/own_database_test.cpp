// The opening of the own database on real files: first start, daily copy, three-day backups,
// damaged files (repair or restore), the repair report, the Windows user's account.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/main_window/main_window.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_db_fixture.h"
#include "foundation/own_database/schema_patches.h"
#include "platform/system/clock.h"

using namespace foundation;
using namespace owndb_test;
using platform::Reponse;

namespace {

QString Chemin(const char* nom) { return testsupport::Chemin(QString::fromLatin1(nom)); }

// One start of the file mode: the patches, then the opening.
bool Demarre() { return Applique_patches() && Ouverture_bases(); }

void Fixe_jour(const QDate& jour) { platform::Fixe_horloge(QDateTime(jour, QTime(8, 0))); }

// A file made by one start, with factories added, left closed.
void Prepare_base_avec_usines(const QStringList& usines) {
    ASSERT_TRUE(Applique_patches());
    auto base = Ouvre();
    // Values in braces are evaluated left to right, so code is already raised when the third one
    // is computed: the first factory gets code 1 and "102", the second 2 and "103". Tests that
    // check rights rely on the codes running from 1 without a gap.
    int code = 1;
    for (const QString& nom : usines)
        base->Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE, CODE_USINE_ORBEN) VALUES(?,?,?)",
                      {code++, nom, QString::number(100 + code)});
    base->Ferme();
}

// Folders are listed too, and the names are sorted, so comparing the whole list also catches a
// stray working file or an unexpected backup.
QStringList Fichiers_usines() {
    return QDir(testsupport::Dossier_test())
        .entryList({"USINES*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Stands in for the repair window: asking for it runs the repair at once, with no dialog to drive.
// A test that lets the start-up offer the repair registers this beforehand.
void Enregistre_reparation() {
    Enregistre_fenetre(Fenetre_menu::Reparation_base, [](QWidget*) { Repare_et_compacte_base(); });
}

}  // namespace

// The opening right after the patches takes over their connection, the file checked when they
// opened it; once only, and not when base_usines was set to another connection in between.
TEST(OuvertureBases, LOuvertureQuiSuitLesPatchesReprendLeurConnexion) {
    Site_fichier();
    Fixe_jour(QDate(2026, 3, 10));
    ASSERT_TRUE(Applique_patches());
    // This copy keeps the patches' connection within reach after base_usines has moved on, so it
    // can be compared with the new one and asked whether it was closed.
    const platform::Connexion_ptr patchee = base_usines;
    ASSERT_TRUE(Ouverture_base_access());
    EXPECT_EQ(base_usines, patchee);
    EXPECT_EQ(CODE_UTILISATEUR, 1);
    // A second opening in a row has no connection left to take over: it opens a new one, and the
    // one in use until then is closed.
    ASSERT_TRUE(Ouverture_base_access());
    EXPECT_NE(base_usines, patchee);
    EXPECT_FALSE(patchee->Ouverte());

    ASSERT_TRUE(Applique_patches());
    const platform::Connexion_ptr seconde = base_usines;
    // base_usines no longer holds what the patches left, so the opening must take neither that
    // connection nor this one, but make its own.
    base_usines = Ouvre();
    const platform::Connexion_ptr autre = base_usines;
    ASSERT_TRUE(Ouverture_base_access());
    EXPECT_NE(base_usines, seconde);
    EXPECT_NE(base_usines, autre);
    EXPECT_TRUE(base_usines->Ouverte());
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();
    Fermeture_base_access();
}

TEST(OuvertureBases, PremierDemarrageEtDemarrageSuivant) {
    Site_fichier();
    Fixe_jour(QDate(2026, 3, 10));
    ASSERT_TRUE(Demarre());
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();
    ASSERT_TRUE(base_usines && base_usines->Ouverte());
    EXPECT_EQ(CODE_UTILISATEUR, 1);
    EXPECT_FALSE(droits_administrateur);
    EXPECT_EQ(nb_usines, 0);
    EXPECT_FALSE(Tab_echetiq_ouvert);
    // The template's date is old: the first start keeps a backup and stores the day.
    EXPECT_EQ(DATE_SAUVEGARDE, QDate(2026, 3, 10));
    EXPECT_EQ(Lignes(*base_usines, "SELECT LOGIN, ADMIN FROM UTILISATEUR"), QStringList{"jdupont|0"});
    EXPECT_EQ(Valeur(*base_usines, "SELECT DATE_SAUVEGARDE FROM INFOS_BASE"), QStringLiteral("2026-03-10 00:00:00"));
    // USINES.MDB.SAV is the daily copy and USINES.MDS the three-day backup. There is no
    // USINES.MDSS yet, because no earlier backup had to make room.
    EXPECT_EQ(Fichiers_usines(), (QStringList{"USINES.MDB", "USINES.MDB.SAV", "USINES.MDS"}));
    Fermeture_base_access();

    // The second start falls on the same day with the same user, so it must leave the content as
    // it was: no new account, no new date.
    const QStringList avant = Empreinte();
    ASSERT_TRUE(Demarre());
    EXPECT_EQ(CODE_UTILISATEUR, 1);
    Fermeture_base_access();
    EXPECT_EQ(Empreinte(), avant);
}

TEST(OuvertureBases, CopieDuJourUneFoisParJour) {
    Site_fichier();
    // The copy's age is judged from its modification time, which the file system takes from the
    // real clock. The program's clock is therefore set to the present and not to a fixed day as
    // elsewhere.
    platform::Fixe_horloge(QDateTime::currentDateTime());
    ASSERT_TRUE(Applique_patches());
    ASSERT_TRUE(Ouverture_base_access());
    const QString sav = Chemin("USINES.MDB.SAV");
    ASSERT_TRUE(QFile::exists(sav));

    // Already made today: left alone.
    testsupport::Ecrit_fichier(sav, "ancienne copie");
    ASSERT_TRUE(Ouverture_base_access());
    EXPECT_EQ(testsupport::Lit_fichier(sav), QByteArray("ancienne copie"));

    // Made yesterday: made again.
    {
        // Qt sets a file's time only while the file is open; the block closes it before the next
        // opening looks at it.
        QFile f(sav);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    }
    ASSERT_TRUE(Ouverture_base_access());
    Fermeture_base_access();
    EXPECT_EQ(testsupport::Lit_fichier(sav), testsupport::Lit_fichier(Chemin_usines()));

    // Another file opened instead of the own one gets no daily copy.
    QFile::copy(Chemin_usines(), Chemin("AUTRE.MDB"));
    QString autre = Chemin("AUTRE.MDB");
    ASSERT_TRUE(Ouverture_base_access(autre));
    EXPECT_FALSE(QFile::exists(Chemin("AUTRE.MDB.SAV")));
    QString absent = Chemin("ABSENT.MDB");
    // SQLite creates a missing file by default. Here the opening has to fail and leave nothing
    // behind, or a mistyped path would produce an empty database.
    EXPECT_FALSE(Ouverture_base_access(absent));
    EXPECT_FALSE(QFile::exists(absent));
}

TEST(OuvertureBases, SauvegardeTousLesTroisJoursSurDeuxGenerations) {
    Site_fichier();
    const QDate d0(2026, 3, 10);
    Fixe_jour(d0);
    ASSERT_TRUE(Demarre());
    Fermeture_base_access();
    const QByteArray premiere = testsupport::Lit_fichier(Chemin("USINES.MDS"));
    ASSERT_FALSE(premiere.isEmpty());

    // Adds one named row, so that each backup can later be recognised by the rows it holds.
    // count(*) + 1 gives a new code each time because no row is removed in between.
    auto marque = [](const char* nom) {
        auto base = Ouvre();
        base->Execute(
            "INSERT INTO COMMERCIAL(CODE_COMMERCIAL, NOM_COMMERCIAL) VALUES((SELECT count(*) + 1 FROM COMMERCIAL), ?)",
            {QString::fromLatin1(nom)});
        base->Ferme();
    };

    // Three days later: no backup.
    marque("deux");
    Fixe_jour(d0.addDays(3));
    ASSERT_TRUE(Demarre());
    Fermeture_base_access();
    // The limit is more than three days: 10 to 13 March is exactly three, so the first backup
    // stays byte for byte and nothing moves to USINES.MDSS.
    EXPECT_EQ(testsupport::Lit_fichier(Chemin("USINES.MDS")), premiere);
    EXPECT_FALSE(QFile::exists(Chemin("USINES.MDSS")));

    // Four days later: the backup moves to USINES.MDSS and the file is kept as USINES.MDS.
    Fixe_jour(d0.addDays(4));
    ASSERT_TRUE(Demarre());
    EXPECT_EQ(DATE_SAUVEGARDE, d0.addDays(4));
    EXPECT_EQ(Valeur(*base_usines, "SELECT DATE_SAUVEGARDE FROM INFOS_BASE"), QStringLiteral("2026-03-14 00:00:00"));
    Fermeture_base_access();
    // Now 14 - 10 = 4 days have passed. The old backup is found unchanged under its new name,
    // while the new one holds "deux", the row added after the first backup.
    EXPECT_EQ(testsupport::Lit_fichier(Chemin("USINES.MDSS")), premiere);
    const QByteArray deuxieme = testsupport::Lit_fichier(Chemin("USINES.MDS"));
    EXPECT_EQ(Lignes(*Ouvre(Chemin("USINES.MDS")), "SELECT NOM_COMMERCIAL FROM COMMERCIAL"), QStringList{"deux"});

    // The next one: never more than two generations.
    marque("trois");
    // The gap is counted from the last backup, now 14 March: day 19 is five days later, so one is
    // due. The generation of 10 March is dropped.
    Fixe_jour(d0.addDays(9));
    ASSERT_TRUE(Demarre());
    Fermeture_base_access();
    EXPECT_EQ(testsupport::Lit_fichier(Chemin("USINES.MDSS")), deuxieme);
    EXPECT_EQ(Lignes(*Ouvre(Chemin("USINES.MDS")), "SELECT NOM_COMMERCIAL FROM COMMERCIAL ORDER BY 1"),
              (QStringList{"deux", "trois"}));
    EXPECT_EQ(Fichiers_usines(), (QStringList{"USINES.MDB", "USINES.MDB.SAV", "USINES.MDS", "USINES.MDSS"}));
}

TEST(OuvertureBases, UneSauvegardeRateeNEnregistrePasLaDate) {
    Site_fichier();
    const QDate d0(2026, 3, 10);
    Fixe_jour(d0);
    ASSERT_TRUE(Demarre());
    Fermeture_base_access();
    // Something that is not a file stands where the backup goes: the copy fails.
    QFile::remove(Chemin("USINES.MDS"));
    ASSERT_TRUE(QDir(testsupport::Dossier_test()).mkdir("USINES.MDS"));
    Fixe_jour(d0.addDays(5));
    // A failed backup does not stop the start. The stored date stays at 10 March, so the base
    // still counts as overdue.
    ASSERT_TRUE(Demarre());
    EXPECT_EQ(DATE_SAUVEGARDE, d0);
    EXPECT_EQ(Valeur(*base_usines, "SELECT DATE_SAUVEGARDE FROM INFOS_BASE"), QStringLiteral("2026-03-10 00:00:00"));
    Fermeture_base_access();

    // Tried again at the next start.
    QDir(testsupport::Dossier_test()).rmdir("USINES.MDS");
    // The day has not changed, but the date is still five days old, so the backup is tried again
    // and this time the date is stored.
    ASSERT_TRUE(Demarre());
    EXPECT_EQ(DATE_SAUVEGARDE, d0.addDays(5));
    EXPECT_TRUE(QFileInfo(Chemin("USINES.MDS")).isFile());
}

namespace {
// A users' table the user check cannot read.
void Casse_table_utilisateurs() {
    // The table is replaced and not merely dropped, since an opening creates a missing one by
    // itself. With LOGIN gone, the table exists but looking up the user in it fails.
    auto base = Ouvre();
    base->Execute("DROP TABLE UTILISATEUR");
    base->Execute("CREATE TABLE UTILISATEUR (CODE_UTILISATEUR INTEGER)");
    base->Ferme();
}

// The message of a start-up stopped by a failed user check.
void Verifie_message_controle_rate(const QStringList& textes) {
    // back() on an empty list is undefined, so the check stops here first. Only the beginning and
    // end of the message are compared; the text inside the brackets is the error's own and may
    // vary.
    ASSERT_FALSE(textes.isEmpty());
    const QString& texte = textes.back();
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Impossible d'ouvrir la base ") + Chemin_usines() +
                                 QStringLiteral(" : le contrôle de l'utilisateur jdupont a échoué (")))
        << texte.toStdString();
    EXPECT_TRUE(texte.endsWith(QStringLiteral(").\nLe programme va s'arrêter."))) << texte.toStdString();
}
}  // namespace

TEST(OuvertureBases, UnControleDUtilisateurRateArreteLeDemarrageEnDisantPourquoi) {
    Site_fichier();
    ASSERT_TRUE(Applique_patches());
    Casse_table_utilisateurs();
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Ouverture_bases());
    EXPECT_EQ(testsupport::Messages::Textes().size(), 1);
    Verifie_message_controle_rate(testsupport::Messages::Textes());
}

TEST(OuvertureBases, UneBaseQuiNeSeRouvrePasApresLaSauvegardeArreteLeDemarrage) {
    Site_fichier();
    const QDate d0(2026, 3, 10);
    Fixe_jour(d0);
    ASSERT_TRUE(Demarre());
    Fermeture_base_access();
    // Five days make a backup due, and the backup leads to the second opening that this test wants
    // to spoil. On a day without one, the file would be opened once only.
    Fixe_jour(d0.addDays(5));
    ASSERT_TRUE(Applique_patches());
    // The journal, shown line by line, marks the moment the file is opened again after its copy:
    // the users' table is spoilt then, as another program could.
    mode_debogage = true;
    mode_verbeux = true;
    int ouvertures = 0;
    QStringList textes;
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        // The counter rises only for journal lines that announce an opening, as && skips it for
        // the others. The first line is the normal opening, the second the one after the copy.
        if (m.texte.startsWith(QStringLiteral("Avant ouverture base : ")) && ++ouvertures == 2)
            Casse_table_utilisateurs();
        // Other messages, journal lines included, are answered without being kept, so textes holds
        // only the failure to be checked.
        if (!m.texte.startsWith(QStringLiteral("Impossible d'ouvrir"))) return Reponse::Ok;
        textes << m.texte;
        return Reponse::Ok;
    });
    EXPECT_FALSE(Ouverture_bases());
    EXPECT_EQ(ouvertures, 2);
    // The copy was finished before the failure, so the backup is there although the start-up
    // stops.
    EXPECT_TRUE(QFileInfo(Chemin("USINES.MDS")).isFile());
    EXPECT_EQ(textes.size(), 1);
    Verifie_message_controle_rate(textes);
}

TEST(OuvertureBases, UneTableINFOS_BASEVideNeSauvegardeJamais) {
    Site_fichier();
    Fixe_jour(QDate(2026, 3, 10));
    ASSERT_TRUE(Applique_patches());
    {
        auto base = Ouvre();
        base->Execute("DELETE FROM INFOS_BASE");
        base->Ferme();
    }
    ASSERT_TRUE(Ouverture_bases());
    // With no row to read, the date falls back to the day itself. The gap is then zero and no
    // backup is made, whatever the age of the file.
    EXPECT_EQ(DATE_SAUVEGARDE, QDate(2026, 3, 10));
    EXPECT_FALSE(QFile::exists(Chemin("USINES.MDS")));
}

TEST(OuvertureBases, UnFichierCorrompuProposeLaReparation) {
    // The reply to the repair question, whether the window then repairs, and the messages that
    // must follow the question in that order.
    struct Cas {
        Reponse reponse;
        bool reparer;  // the window runs the repair
        QStringList suite;
    };
    // Not an SQLite file, so the compaction fails too. The report then gives the same size before
    // and after, hence 5000 twice in the second case.
    const QByteArray corrompu(5000, 'x');
    for (const Cas& cas : {Cas{Reponse::Non, false, {message_pas_lancer}},
                           Cas{Reponse::Oui, true, {Texte_rapport_reparation(5000, 5000), message_relancer}},
                           Cas{Reponse::Oui, false, {message_reparer_avant}}}) {
        Site_fichier();
        // The cases share one test, so the messages and the end flag left by the previous one are
        // cleared before each round.
        testsupport::Messages::Efface();
        fin_programme_demandee = false;
        testsupport::Ecrit_fichier(Chemin_usines(), corrompu);
        if (cas.reparer)
            Enregistre_reparation();
        else
            Enregistre_fenetre(Fenetre_menu::Reparation_base, [](QWidget*) {});
        testsupport::Messages::Repondre(cas.reponse);
        for (int i = 0; i < cas.suite.size(); ++i) testsupport::Messages::Repondre(Reponse::Ok);

        // The patches return true on a corrupt file and leave the decision to the opening, which
        // asks the question and requests the end of the program.
        EXPECT_TRUE(Applique_patches());
        EXPECT_FALSE(Ouverture_bases());
        EXPECT_TRUE(fin_programme_demandee);
        EXPECT_EQ(testsupport::Messages::Textes(), QStringList{question_base_corrompue} + cas.suite);
        // A compaction that fails leaves the files as they were.
        EXPECT_EQ(testsupport::Lit_fichier(Chemin_usines()), corrompu);
        EXPECT_FALSE(QFile::exists(Chemin("USINES.MDS")));
        EXPECT_FALSE(QFile::exists(Chemin("USINES.MDR")));
    }
}

// Damage that the integrity check finds while every row is still whole: the start offers the
// repair, the repair rebuilds the file from its rows, and the next start opens it.
TEST(OuvertureBases, LaReparationRecupereUnFichierEndommageAuxLignesIntactes) {
    struct Cas {
        const char* nom;
        QStringList dommage;
    };
    const Cas cas[] = {
        // An index forgotten by the catalogue: its pages are no longer used.
        {"pages orphelines",
         {"CREATE INDEX IDX_PERDU ON USINES(NOM_USINE, CODE_USINE_ORBEN)", "PRAGMA writable_schema = ON",
          "DELETE FROM sqlite_master WHERE name = 'IDX_PERDU'"}},
        // An index whose entries no longer match the rows of its table.
        {"index faux",
         {"CREATE INDEX IDX_NOM ON USINES(NOM_USINE)", "PRAGMA writable_schema = ON",
          "UPDATE sqlite_master SET sql = 'CREATE INDEX IDX_NOM ON USINES(CODE_USINE_ORBEN)' WHERE name = 'IDX_NOM'"}},
    };
    // Every table's rows, the catalogue's indexes left out.
    auto lignes = [] {
        // The damage itself adds an index that the earlier list does not have. Comparing rows only
        // keeps that difference from hiding whether the data came through.
        QStringList l = Empreinte();
        l.removeIf([](const QString& e) { return e.startsWith(QLatin1String("index|")); });
        return l;
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        for (const QString& f : QDir(testsupport::Dossier_test()).entryList(QDir::Files))
            QFile::remove(Chemin(qPrintable(f)));
        Site_fichier();
        Fixe_jour(QDate(2026, 3, 10));
        testsupport::Messages::Efface();
        fin_programme_demandee = false;
        Prepare_base_avec_usines({"Usine A", "Usine B", "Usine C"});
        // A complete start first creates the user's row and the day's backup. The later starts on
        // the same day then add no row, and the lists before and after the repair can be compared.
        ASSERT_TRUE(Demarre());
        Fermeture_base_access();
        const QStringList avant = lignes();
        {
            auto base = Ouvre();
            for (const QString& sql : c.dommage) base->Execute(sql);
            base->Ferme();
        }
        platform::Options_fichier controle;
        controle.controle_integrite = true;
        // Proves that the damage is one the integrity check reports; without this the test could
        // pass on a file that is still sound.
        ASSERT_THROW(platform::Connexion::Ouvre_fichier(Chemin_usines(), controle), platform::Erreur_base);
        const QByteArray endommage = testsupport::Lit_fichier(Chemin_usines());
        // Found at the day's first start, when the day's copy is to be made: a damaged file never
        // replaces the copy of a sound one.
        ASSERT_TRUE(QFile::remove(Chemin_usines() + QStringLiteral(".SAV")));

        Enregistre_reparation();
        // Three replies for three messages, in order: yes to the repair, then one to close the
        // report of sizes and one to close message_relancer.
        testsupport::Messages::Repondre(Reponse::Oui);
        testsupport::Messages::Repondre(Reponse::Ok);  // the repair's sizes
        testsupport::Messages::Repondre(Reponse::Ok);
        EXPECT_TRUE(Applique_patches());
        // False even though the repair succeeds: the program asks to be started again and does not
        // go on with the file it has just rebuilt.
        EXPECT_FALSE(Ouverture_bases());
        const QStringList textes = testsupport::Messages::Textes();
        ASSERT_EQ(textes.size(), 3) << textes.join('\n').toStdString();
        EXPECT_EQ(textes[0], question_base_corrompue);
        EXPECT_EQ(textes[2], message_relancer);
        // The damaged file is the backup; the repaired one passes the check with every row.
        EXPECT_EQ(testsupport::Lit_fichier(Chemin("USINES.MDS")), endommage);
        EXPECT_FALSE(QFile::exists(Chemin("USINES.MDR")));
        EXPECT_EQ(lignes(), avant);

        // The next start opens it without a question.
        testsupport::Messages::Efface();
        fin_programme_demandee = false;
        ASSERT_TRUE(Demarre());
        EXPECT_TRUE(testsupport::Messages::Textes().isEmpty())
            << testsupport::Messages::Textes().join('\n').toStdString();
        EXPECT_EQ(nb_usines, 3);
        EXPECT_EQ(Lignes(*base_usines, "SELECT NOM_USINE FROM USINES ORDER BY 1"),
                  (QStringList{"Usine A", "Usine B", "Usine C"}));
        Fermeture_base_access();
    }
}

TEST(OuvertureBases, SansFichierNiModeleCopiableOnRestaureLaSauvegarde) {
    Site_fichier();
    Prepare_base_avec_usines({"Usine A", "Usine B"});
    // The only copy of the data now bears the backup's name, and the base itself is missing.
    ASSERT_TRUE(QFile::rename(Chemin_usines(), Chemin("USINES.MDS")));
    // The template cannot be copied: something that is not a file stands in its place.
    QFile::remove(Chemin("BASEVIDE.MDB"));
    ASSERT_TRUE(QDir(testsupport::Dossier_test()).mkdir("BASEVIDE.MDB"));
    Fixe_jour(QDate(2026, 3, 10));
    // Declining the repair leads to the restore. The two factories read further down can only come
    // from USINES.MDS.
    testsupport::Messages::Repondre(Reponse::Non);

    ASSERT_TRUE(Ouverture_bases());
    ASSERT_EQ(testsupport::Messages::Affiches().size(), 1u);
    EXPECT_EQ(testsupport::Messages::Affiches()[0].texte, question_reparation);
    EXPECT_EQ(testsupport::Messages::Affiches()[0].titre, titre_base_endommagee);
    EXPECT_EQ(nb_usines, 2);
    EXPECT_EQ(Lignes(*base_usines, "SELECT NOM_USINE FROM USINES ORDER BY 1"), (QStringList{"Usine A", "Usine B"}));
}

TEST(OuvertureBases, SansRienARestaurerLOuvertureEchoueAvecUnMessage) {
    // Both answers end the same way, since there is neither a file to repair nor a backup to
    // restore. Saying yes merely adds the report, which gives 0 for both sizes, and so needs one
    // reply more.
    for (const Reponse reponse : {Reponse::Non, Reponse::Oui}) {
        Site_fichier();
        testsupport::Messages::Efface();
        QDir(testsupport::Dossier_test()).mkdir("BASEVIDE.MDB");
        Enregistre_reparation();
        testsupport::Messages::Repondre(reponse);
        if (reponse == Reponse::Oui) testsupport::Messages::Repondre(Reponse::Ok);  // the repair's sizes
        testsupport::Messages::Repondre(Reponse::Ok);

        EXPECT_FALSE(Ouverture_bases());
        const QStringList textes = testsupport::Messages::Textes();
        ASSERT_FALSE(textes.isEmpty());
        EXPECT_EQ(textes.front(), question_reparation);
        if (reponse == Reponse::Oui) {
            EXPECT_EQ(textes[1], Texte_rapport_reparation(0, 0));
        }
        EXPECT_EQ(textes.back(),
                  QStringLiteral("La base ") + Chemin_usines() +
                      QStringLiteral(" n'a pu être ni réparée ni restaurée, le programme va s'arrêter."));
        EXPECT_FALSE(QFileInfo(Chemin("USINES.MDS")).exists());
    }
}

TEST(OuvertureBases, ReparationEtCompactageAvecSesTaillesEnKo) {
    // Sizes are divided by 1000, not 1024, and cut rather than rounded: 999 bytes give 0ko and
    // 1000 bytes give 1ko.
    EXPECT_EQ(Texte_rapport_reparation(999, 1000),
              QStringLiteral("Réparation et compactage terminés !\nTaille avant compactage : 0ko\n"
                             "Taille après compactage : 1ko\n"));

    Site_fichier();
    ASSERT_TRUE(Demarre());
    base_usines->Execute("CREATE TABLE VRAC(T Text(255))");
    // About 400 000 characters are written and then deleted. SQLite keeps the freed pages in the
    // file, so it stays large until compacted, which is what makes the halving checked below
    // possible. The declared length of 255 is not enforced by SQLite.
    for (int i = 0; i < 400; ++i)
        base_usines->Execute("INSERT INTO VRAC VALUES(?)", {QString(1000, QChar('a' + i % 26))});
    base_usines->Execute("DELETE FROM VRAC");
    Fermeture_base_access();
    // Measured after the closing, when the file is complete on disk.
    const qint64 avant = QFileInfo(Chemin_usines()).size();
    const QByteArray fichier_avant = testsupport::Lit_fichier(Chemin_usines());
    testsupport::Ecrit_fichier(Chemin("USINES.MDSS"), "génération précédente");
    // A working file left by an interrupted attempt must not block the repair, and must be gone
    // afterwards.
    testsupport::Ecrit_fichier(Chemin("USINES.MDR"), "reste d'un essai");
    testsupport::Messages::Repondre(Reponse::Ok);

    QStringList processus;
    const Rapport_reparation r = Repare_et_compacte_base([&](const QString& t) { processus << t; });
    EXPECT_TRUE(r.compactee);
    EXPECT_EQ(r.taille_avant, avant);
    EXPECT_EQ(r.taille_apres, QFileInfo(Chemin_usines()).size());
    EXPECT_LT(r.taille_apres, avant / 2);
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{Texte_rapport_reparation(avant, r.taille_apres)});
    EXPECT_EQ(processus,
              (QStringList{"REPARATION BASE USINE\r\nVEUILLEZ PATIENTER ...\r\n", "REPARATION BASE USINE TERMINEE !"}));
    // The file as it was is the new backup; the generation before it is left alone.
    EXPECT_EQ(testsupport::Lit_fichier(Chemin("USINES.MDS")), fichier_avant);
    EXPECT_EQ(testsupport::Lit_fichier(Chemin("USINES.MDSS")), QByteArray("génération précédente"));
    EXPECT_FALSE(QFile::exists(Chemin("USINES.MDR")));
    EXPECT_TRUE(reparation_effectuee);
    // The program goes on with the compacted file.
    ASSERT_TRUE(base_usines && base_usines->Ouverte());
    EXPECT_EQ(Lignes(*base_usines, "SELECT LOGIN FROM UTILISATEUR"), QStringList{"jdupont"});
}

TEST(OuvertureBases, UnNouveauLoginRecoitLeCodeSuivantEtLesDroitsDesUsines) {
    // The apostrophe in the login checks that the name reaches the SQL statements without breaking
    // them.
    Site_fichier(QStringLiteral("l'ouvrier"));
    Prepare_base_avec_usines({"Usine A", "Usine B", "Usine C"});
    {
        auto base = Ouvre();
        // Codes 1 and 5 leave a gap on purpose: the new user must get the highest code plus one,
        // 6, and not the number of rows plus one, 3.
        base->Execute("INSERT INTO UTILISATEUR(CODE_UTILISATEUR, LOGIN, ADMIN) VALUES(1, 'a', 0), (5, 'chef', -1)");
        base->Ferme();
    }
    ASSERT_TRUE(Ouverture_bases());
    EXPECT_EQ(CODE_UTILISATEUR, 6);
    EXPECT_FALSE(droits_administrateur);
    EXPECT_EQ(nb_usines, 3);
    EXPECT_EQ(
        Lignes(*base_usines, "SELECT CODE_UTILISATEUR, LOGIN, ADMIN, NOM FROM UTILISATEUR WHERE CODE_UTILISATEUR = 6"),
        QStringList{"6|l'ouvrier|0|<null>"});
    EXPECT_EQ(Lignes(*base_usines, "SELECT CODE_USINE FROM DROIT_UTILISATEUR WHERE CODE_UTILISATEUR = 6 ORDER BY 1"),
              (QStringList{"1", "2", "3"}));

    // Known at the next opening: nothing added; a factory created since gets no right here.
    base_usines->Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES(4, 'Usine D')");
    // Three users remain (a, chef and l'ouvrier), as do the three rights given when the account
    // was made. Rights are granted with the new account, not at each opening.
    ASSERT_TRUE(Ouverture_base_access());
    EXPECT_EQ(CODE_UTILISATEUR, 6);
    EXPECT_EQ(Valeur(*base_usines, "SELECT count(*) FROM UTILISATEUR"), QStringLiteral("3"));
    EXPECT_EQ(Valeur(*base_usines, "SELECT count(*) FROM DROIT_UTILISATEUR"), QStringLiteral("3"));

    // An administrator, and anyone in the development folder.
    login_windows = QStringLiteral("chef");
    ASSERT_TRUE(Ouverture_base_access());
    EXPECT_EQ(CODE_UTILISATEUR, 5);
    EXPECT_TRUE(droits_administrateur);
    login_windows = QStringLiteral("a");
    // User a has ADMIN 0, so the rights obtained here come from the development mode alone.
    mode_developpement = true;
    ASSERT_TRUE(Ouverture_base_access());
    EXPECT_TRUE(droits_administrateur);
}

TEST(OuvertureBases, LesTablesDesUtilisateursSontCreeesQuandEllesManquent) {
    Site_fichier();
    ASSERT_TRUE(Applique_patches());
    {
        auto base = Ouvre();
        base->Execute("DROP TABLE UTILISATEUR");
        base->Execute("DROP TABLE DROIT_UTILISATEUR");
        base->Ferme();
    }
    ASSERT_TRUE(Ouverture_base_access());
    EXPECT_EQ(CODE_UTILISATEUR, 1);
    // The table made by the opening has just these three columns, without the NOM that the patched
    // base offers.
    EXPECT_EQ(Colonnes_declarees(*base_usines, "UTILISATEUR"),
              (QStringList{"CODE_UTILISATEUR INT", "LOGIN TEXT(50)", "ADMIN BIT"}));
    // The order of the columns in the key matters here: the factory comes first, then the user.
    EXPECT_EQ(Valeur(*base_usines, "SELECT group_concat(name) FROM pragma_index_info('PrimaryKey_DROIT_UTILISATEUR')"),
              QStringLiteral("CODE_USINE,CODE_UTILISATEUR"));
}

TEST(OuvertureBases, EcranTropPetitOuMoteurAbsent) {
    Site_fichier();
    // 640 x 480 is refused before any file is touched; 700 x 500, used further down, is enough.
    taille_ecran = [] { return QSize(640, 480); };
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Ouverture_bases());
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{message_ecran_trop_petit});
    EXPECT_FALSE(QFile::exists(Chemin_usines()));

    testsupport::Messages::Efface();
    taille_ecran = [] { return QSize(700, 500); };
    // The patches need the engine, so they run before its absence is simulated. It is put back
    // right after the opening, because the setting would also affect whatever opens a base next.
    ASSERT_TRUE(Applique_patches());
    platform::Simule_moteur_sqlite_absent(true);
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Ouverture_bases());
    platform::Simule_moteur_sqlite_absent(false);
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{message_pilotes_access});
    // Unlike a corrupt file, a missing engine makes the opening fail without asking for the end of
    // the program.
    EXPECT_FALSE(fin_programme_demandee);
}

TEST(OuvertureBases, LesEchellesDEtiquettesSontOuvertesQuandLaTableExiste) {
    Site_fichier();
    // Under this executable name the start leaves Tab_echetiq_ouvert set, while
    // PremierDemarrageEtDemarrageSuivant expects false. Closing the base must reset the flag, or
    // it would speak of a table on a closed connection.
    platform::Fixe_nom_executable(QStringLiteral("VIZAROZ"));
    ASSERT_TRUE(Demarre());
    EXPECT_TRUE(Tab_echetiq_ouvert);
    Fermeture_base_access();
    EXPECT_FALSE(Tab_echetiq_ouvert);
}

TEST(DatesBase, LectureDesDatesEnregistrees) {
    EXPECT_EQ(Lit_date_base(QStringLiteral("2026-03-10 08:15:00")), QDateTime(QDate(2026, 3, 10), QTime(8, 15)));
    EXPECT_EQ(Lit_date_base(QStringLiteral("2026-03-10")), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    // Numbers count days from 30 December 1899, so 2.0 is 1 January 1900. The fraction is the time
    // of day: 46091.5 is noon on 10 March 2026.
    EXPECT_EQ(Lit_date_base(2.0), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(Lit_date_base(46091.5), QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    // A null value or unreadable text gives an empty result that tests as false, not a default
    // date.
    EXPECT_FALSE(Lit_date_base(QVariant()));
    EXPECT_FALSE(Lit_date_base(QStringLiteral("pas une date")));
    // The quotes are part of the result, so it can go straight into an SQL statement.
    EXPECT_EQ(Date_sql(QDateTime(QDate(2026, 3, 10), QTime(0, 0))), QStringLiteral("'2026-03-10 00:00:00'"));
}
