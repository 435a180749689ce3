// Ordinary days of a mill seen from the drop folder: two workstations whose clocks are minutes
// apart, a factory file kept as a rolling window while a return waits for the user, the factory's
// IT cleaning old files out of the folder. Each batch is posted once, whole, at its day; a line
// held for the user stays his until he settles it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>

#include "common/file_systems.h"
#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"
#include "platform/system/system_info.h"
#include "platform/text/textfile.h"
#include "production/posting/tonnage_posting.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_run.h"
#include "production/text_files/drop_folder_fixture.h"
#include "production/text_files/drop_folder_memory.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

class Jours_ordinaires : public Fichiers {
protected:
    // A line of `kilos` of `code` (version 2) made on `jour`, its batch number in the columns no
    // layout reads.
    QString Ligne(const QDate& jour, const char* code, int kilos) {
        const QString lot = QStringLiteral("LOT%1").arg(++lots, 6, 10, QLatin1Char('0'));
        return QStringLiteral("1") + jour.toString(QStringLiteral("yyMMdd")) + QLatin1String(code) +
               QStringLiteral("002") + lot.leftJustified(13, QLatin1Char(' ')) +
               QStringLiteral("%1").arg(qlonglong(kilos) * 100, 9, 10, QLatin1Char('0'));
    }
    int lots = 0;
};

// Another workstation: its own database, a file of its own, made when it was set up (before either
// retrieved anything); what it does runs with it in place of this one's.
class Autre_poste {
public:
    explicit Autre_poste(const QString& nom) {
        const QString chemin = testsupport::Chemin(nom + QStringLiteral(".DB"));
        foundation::base_usines->Execute(QStringLiteral("VACUUM INTO ?"), {chemin});
        base = platform::Connexion::Ouvre_fichier(chemin);
    }
    template <class F>
    void Fait(F&& f) {
        std::swap(foundation::base_usines, base);
        f();
        std::swap(foundation::base_usines, base);
    }

private:
    platform::Connexion_ptr base;
};

}  // namespace

// Two workstations on one own database (a data source both reach), the manager's clock eight
// minutes ahead of the formulator's, as PCs left to themselves drift. The factory writes a batch's
// line in two goes (its fields and the first figures of its quantity at 05:58, the rest at 06:05).
// The formulator's retrieval finds the half line at 06:00; the manager's automatic run, three
// minutes later (06:11 by its clock), must not take it for a line quiet for ten minutes: the user
// would see an FRMM line told "illisible" (to be corrected in the editor while the factory still
// writes it), or 40 kg of a LIM batch of 4 t posted, then the finished line asked about as a
// correction.
TEST_F(Jours_ordinaires, DeuxPostesAuxHorlogesDecaleesNeLisentPasUneLigneAMoitieEcrite) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    struct Cas {
        const char* format;
        QString lue, moitie, reste;
    };
    const QString lot = Frmm("261214", "1234", 2, 400000);
    const std::vector<Cas> cas{
        {"FRMM", Frmm("261214", "5678", 2, 300000), lot.chopped(3), lot.right(3)},
        {"LIM", "LOT1|5678|Z|||5678|2|14/12/2026|3000", "LOT2|1234|Z|||1234|2|14/12/2026|40", "00"},
    };
    const auto a = [](int h, int m) { return QDateTime(QDate(2026, 12, 14), QTime(h, m)); };
    constexpr int avance = 8 * 60;  // the manager's clock
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.format);
        Repart_de_rien();
        factories::usine.FORMAT_RECUP_TEXTE_USINE = QString::fromLatin1(c.format);
        platform::Fixe_horloge(a(5, 0));
        Depose(QStringLiteral("FABR.DAT"), {c.lue});
        Recupere(Issue_recuperation::Terminee);

        platform::Fixe_horloge(a(5, 58));
        Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(c.moitie));
        // The formulator, by hand.
        platform::Fixe_horloge(a(6, 0));
        Recupere(Issue_recuperation::Rien);
        // The manager's window, at 06:03 by the formulator's clock.
        platform::Fixe_horloge(a(6, 3).addSecs(avance));
        platform::Fixe_nom_machine(QStringLiteral("GESTION"));
        const Etat_retours etat = Recupere_auto(Issue_recuperation::Rien);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        EXPECT_EQ(
            etat.messages,
            QStringList{"Fichier FABR.DAT : sa dernière ligne n'est pas terminée (l'usine l'écrit encore ?), elle "
                        "sera lue par une prochaine récupération, une fois son fichier resté 10 minutes sans "
                        "changer"});
        EXPECT_EQ(Tonnages(), QStringList{"5678|22|35|2026-12-14 00:00:00|3"});

        // The batch ends; the next run posts it, whole, once, nothing asked.
        platform::Fixe_horloge(a(6, 5));
        Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(c.reste) + "\r\n");
        platform::Fixe_horloge(a(6, 20).addSecs(avance));
        const Etat_retours apres = Recupere_auto(Issue_recuperation::Terminee);
        platform::Fixe_nom_machine(std::nullopt);
        EXPECT_TRUE(apres.erreurs.empty()) << Genres(apres).join(' ').toStdString();
        EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-14 00:00:00|4", "5678|22|35|2026-12-14 00:00:00|3"}));
    }
}

// A factory that writes no line end after its last line; the manager's window ticks every 65 s, a
// formulator retrieves by hand every five minutes, one own database for both, the manager's clock
// eight minutes ahead. Neither starts the other's ten quiet minutes over nor cuts them short: the
// batch is posted once, within ten minutes and one run of the workstation that counted them. A
// base that kept, before workstations counted each on their own clock, when the retrievals first
// found a file so has its time taken for it.
TEST_F(Jours_ordinaires, DeuxPostesQuiRecuperentSansCesseLisentLaDerniereLigneEnDixMinutes) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDateTime debut(QDate(2026, 12, 14), QTime(6, 0));
    constexpr int avance = 8 * 60;  // the manager's clock
    const auto recupere = [&](bool gestion, const QDateTime& quand) {
        platform::Fixe_horloge(quand.addSecs(gestion ? avance : 0));
        if (gestion) platform::Fixe_nom_machine(QStringLiteral("GESTION"));
        Etat_retours etat;
        Messages::Efface();
        for (int k = 0; k < 8; ++k) Messages::Repondre(Reponse::Ok);
        if (gestion)
            Recuperation_automatique(Periode_automatique(platform::Aujourdhui()), {}, etat);
        else
            Lance_recuperation({}, {}, etat);
        Messages::Reponses_en_attente().clear();
        platform::Fixe_nom_machine(std::nullopt);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
    };
    for (const bool gestion_d_abord : {true, false}) {
        SCOPED_TRACE(gestion_d_abord);
        Repart_de_rien();
        foundation::base_usines->Execute(QStringLiteral("DELETE FROM VUES_RECUP_USINE"));
        platform::Fixe_horloge(debut);
        Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(Ligne(debut.date(), "1234", 4000)));
        std::optional<int> lue;  // seconds after the file was written, on the true time
        for (int t = gestion_d_abord ? 0 : 30; t <= 15 * 60 && !lue; t += 65) {
            recupere(true, debut.addSecs(t));
            if (!Tonnages().isEmpty()) lue = t;
            if (t % 300 < 65 && !lue) {
                recupere(false, debut.addSecs(t + 20));
                if (!Tonnages().isEmpty()) lue = t + 20;
            }
        }
        ASSERT_TRUE(lue.has_value());
        EXPECT_GE(*lue, 10 * 60);
        EXPECT_LE(*lue, 10 * 60 + 65 + 20);
        for (int k = 0; k < 3; ++k) recupere(k % 2 == 0, debut.addSecs(*lue + 60 * (k + 1)));
        EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-14 00:00:00|4"});
    }

    // Found so by a retrieval of before (no workstation's time kept): its time counts.
    Repart_de_rien();
    foundation::base_usines->Execute(QStringLiteral("DELETE FROM VUES_RECUP_USINE"));
    platform::Fixe_horloge(debut);
    Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(Ligne(debut.date(), "1234", 3000)));
    recupere(false, debut);
    foundation::base_usines->Execute(QStringLiteral("DELETE FROM VUES_RECUP_USINE"));
    recupere(false, debut.addSecs(10 * 60));
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-14 00:00:00|3"});
}

// FABR.DAT kept as a rolling window of three days, written whole each night (its oldest day
// dropped). A return booked on Friday the 11th as -0.850 t waits for the user, who is away until
// Monday the 14th: on Monday morning the file no longer holds Friday. The return must still wait
// in "Retours Usine": the user would otherwise find it gone, said "oubliée" in a report printed at
// night, and its tonnage never posted.
TEST_F(Jours_ordinaires, UnRetourRetenuResteALUtilisateurQuandSonJourSortDuFichierGlissant) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    std::map<int, QStringList> jours;
    for (int j = 9; j <= 14; ++j) {
        const QDate d(2026, 12, j);
        jours[j] << Ligne(d, "1234", 1000 * j);
        if (j == 11) jours[j] << Ligne(d, "1234", -850);
    }
    const auto fichier = [&](int dernier) {
        Depose(QStringLiteral("FABR.DAT"), jours[dernier - 2] + jours[dernier - 1] + jours[dernier]);
    };
    fichier(11);
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 11), QTime(18, 0)));
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"9:1234:-0.850"});
    for (int j = 12; j <= 14; ++j) {
        fichier(j);
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, j), QTime(6, 0)));
        const Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
        SCOPED_TRACE(j);
        EXPECT_EQ(Genres(etat), QStringList{"9:1234:-0.850"});
        EXPECT_TRUE(etat.messages.filter("oubliée").isEmpty()) << etat.messages.join('\n').toStdString();
    }
    // Monday: the user opens the factory and finds it there, and posts it.
    Etat_retours etat;
    ASSERT_TRUE(Charge_lignes_retenues(etat));
    ASSERT_EQ(Genres(etat), QStringList{"9:1234:-0.850"});
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    double retour = 0;
    for (const QString& l : Tonnages())
        if (l.endsWith("|-0.85")) retour += 1;
    EXPECT_EQ(retour, 1);
}

// The manager's workstation retrieves every morning at 08:00, the daily files kept in the drop
// folder; a formulator's workstation, with its own database, retrieves by hand at 07:30 and is told
// it does not follow the folder. The factory's IT cleans the folder each night at 02:00 of what has
// not changed for thirty days, as sites do ("forfiles /D -30"). What tells the formulator's
// workstation that another follows the folder must not be cleaned out while that one still
// retrieves it: the morning after, his retrieval would post thirty days of batches a second time,
// saying "Récupération terminée !".
TEST_F(Jours_ordinaires, UnNettoyageDesVieuxFichiersNeFaitPasReposterUnAutrePoste) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    Autre_poste formulateur(QStringLiteral("FORMULATEUR"));
    const QString suivi = depot + Nom_fichier_suivi();
    // File times follow the month's clock: a write of the program's stamps the file at the month's
    // time it happens; the file keeps its time otherwise.
    const QDateTime repere(QDate(2001, 1, 1), QTime(0, 0));
    QDateTime temps_suivi;
    const QDate premier(2026, 11, 1);
    for (int n = 0; n < 40; ++n) {
        const QDate jour = premier.addDays(n);
        SCOPED_TRACE(jour.toString().toStdString());
        const QString nom = QStringLiteral("FABR") + jour.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".DAT");
        platform::Fixe_horloge(QDateTime(jour, QTime(22, 0)));
        Depose(nom, {Ligne(jour, "1234", 1000 + n)});
        Date_fichier(nom, QDateTime(jour, QTime(22, 0)));
        // The night's cleaning.
        const QDateTime limite = QDateTime(jour.addDays(1), QTime(2, 0)).addDays(-30);
        for (const QString& f : QDir(depot).entryList(QDir::Files | QDir::Hidden))
            if (QFileInfo(depot + f).lastModified() < limite) {
                ASSERT_TRUE(QFile::remove(depot + f));
            }
        const QStringList postes = Tonnages();
        const auto ecrit_par = [&](const auto& recuperation) {
            const bool existe = QFile::exists(suivi);
            if (existe) Date_fichier(Nom_fichier_suivi(), repere);
            recuperation();
            if (!QFile::exists(suivi)) return;
            if (!existe || QFileInfo(suivi).lastModified() != repere) temps_suivi = platform::Maintenant();
            Date_fichier(Nom_fichier_suivi(), temps_suivi);
        };
        if (n > 0) {
            platform::Fixe_horloge(QDateTime(jour.addDays(1), QTime(7, 30)));
            ecrit_par([&] {
                formulateur.Fait([&] {
                    Etat_retours etat;
                    Messages::Efface();
                    for (int k = 0; k < 4; ++k) Messages::Repondre(Reponse::Ok);
                    EXPECT_EQ(Lance_recuperation({}, {}, etat), Issue_recuperation::Interrompue)
                        << Messages::Textes().join('|').toStdString();
                    Messages::Reponses_en_attente().clear();
                });
            });
            ASSERT_EQ(Tonnages(), postes);
        }
        platform::Fixe_horloge(QDateTime(jour.addDays(1), QTime(8, 0)));
        ecrit_par([&] { Recupere_auto(Issue_recuperation::Terminee); });
        ASSERT_EQ(Tonnages().size(), n + 1);
    }
}

// Two workstations on one own database, "Retours Usine" open on both since the morning, the same
// return of -0.850 t shown on each. The manager posts it at 09:00; the formulator, whose grid still
// shows it, ticks it and validates at 09:30. The return must go in once: the formulation system
// would otherwise hold -1.7 t for -0.850 t returned.
TEST_F(Jours_ordinaires, UnRetourValideSurDeuxPostesNEstIntegreQuUneFois) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j14(2026, 12, 14);
    platform::Fixe_horloge(QDateTime(j14, QTime(6, 0)));
    Depose(QStringLiteral("FABR.DAT"), {Ligne(j14, "1234", 4000), Ligne(j14, "1234", -850)});
    EXPECT_EQ(Genres(Recupere_auto(Issue_recuperation::Terminee)), QStringList{"9:1234:-0.850"});
    Etat_retours gestionnaire, formulateur;
    ASSERT_TRUE(Charge_lignes_retenues(gestionnaire));
    ASSERT_TRUE(Charge_lignes_retenues(formulateur));
    for (Etat_retours* etat : {&gestionnaire, &formulateur}) {
        platform::Fixe_horloge(QDateTime(j14, QTime(etat == &gestionnaire ? 9 : 10, 0)));
        Coche_toutes(etat->erreurs, true);
        Messages::Efface();
        for (int k = 0; k < 4; ++k) Messages::Repondre(Reponse::Ok);
        Reprend_lignes_cochees(*etat, {});
        Messages::Reponses_en_attente().clear();
    }
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-14 00:00:00|-0.85", "1234|12|35|2026-12-14 00:00:00|4"}));
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
}

// The share of the drop folder drops for a while, its mount point left empty (or its folder renamed
// by IT while they move it, then put back): the retrievals of that while find no file. Once it is
// back, nothing read before is posted again, the return held before still waits for the user, and
// only the batch written meanwhile is posted.
TEST_F(Jours_ordinaires, UnDepotVideLeTempsDUnePanneNeFaitRienOublierNiReposter) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j14(2026, 12, 14);
    platform::Fixe_horloge(QDateTime(j14, QTime(6, 0)));
    Depose(QStringLiteral("FABR.DAT"), {Ligne(j14, "1234", 4000), Ligne(j14, "1234", -850)});
    Depose(QStringLiteral("FABR20261213.DAT"), {Ligne(j14.addDays(-1), "5678", 3000)});
    EXPECT_EQ(Genres(Recupere_auto(Issue_recuperation::Terminee)), QStringList{"9:1234:-0.850"});
    const QString ailleurs = depot.chopped(1) + QStringLiteral("_absent");
    ASSERT_TRUE(QDir().rename(depot, ailleurs));
    ASSERT_TRUE(QDir().mkpath(depot));
    for (int h = 8; h <= 10; ++h) {
        platform::Fixe_horloge(QDateTime(j14, QTime(h, 0)));
        const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"9:1234:-0.850"});
        EXPECT_TRUE(etat.messages.filter("oubliée").isEmpty()) << etat.messages.join('\n').toStdString();
    }
    ASSERT_TRUE(QDir(depot).removeRecursively());
    ASSERT_TRUE(QDir().rename(ailleurs, depot));
    Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(Ligne(j14, "1234", 2000)) + "\r\n");
    platform::Fixe_horloge(QDateTime(j14, QTime(11, 0)));
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), QStringList{"9:1234:-0.850"});
    EXPECT_TRUE(etat.messages.filter("?").isEmpty()) << etat.messages.join('\n').toStdString();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-14 00:00:00|2", "1234|12|35|2026-12-14 00:00:00|4",
                                       "5678|22|35|2026-12-13 00:00:00|3"}));
}

// The same with batches of fixed size, nothing of the factory's own in their lines: FABR.DAT holds
// 4 t of 1234 and 3 t of 5678 of 12/12, read and posted; the share drops for one retrieval, or for
// three (the automatic one ticking on), then comes back with the very file (its inode too), as it
// was or grown by a batch of 2.5 t. The note of the memory went with the share, or the share never
// held one (read-only to this workstation, or a cleaning took it). A share that drops and comes back
// is an ordinary day: the new batch alone is posted, nothing is asked about the batches posted (a
// wrong answer would post 7 t twice), and no file is told gone.
TEST_F(Jours_ordinaires, UnPartageQuiTombeEtRevientAvecSesFichiersNeDemandeRien) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    struct Cas {
        int recuperations;  // during the drop
        bool grandi;        // back with a batch more
        bool note;          // the share held the memory's note before it dropped
    };
    const QDate j12(2026, 12, 12);
    const QString ailleurs = depot.chopped(1) + QStringLiteral("_absent");
    for (const Cas& c : {Cas{1, true, true}, Cas{1, false, true}, Cas{3, true, true}, Cas{1, true, false}}) {
        SCOPED_TRACE(c.recuperations);
        SCOPED_TRACE(c.grandi);
        SCOPED_TRACE(c.note);
        Repart_de_rien();
        platform::Fixe_horloge(QDateTime(j12, QTime(6, 0)));
        Depose(QStringLiteral("FABR.DAT"), {Frmm("261212", "1234", 2, 400000), Frmm("261212", "5678", 2, 300000)});
        Recupere(Issue_recuperation::Terminee);
        ASSERT_TRUE(QFile::exists(depot + Nom_fichier_suivi()));
        if (!c.note) {
            ASSERT_TRUE(QFile::remove(depot + Nom_fichier_suivi()));
        }
        ASSERT_TRUE(QDir().rename(depot, ailleurs));
        ASSERT_TRUE(QDir().mkpath(depot));
        for (int k = 0; k < c.recuperations; ++k) {
            platform::Fixe_horloge(QDateTime(j12, QTime(8, k)));
            const Etat_retours etat = Recupere(Issue_recuperation::Rien);
            EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
        }
        // Nothing noted in the mount point: a note there would make it the folder, seen emptied.
        const QStringList laisses = QDir(depot).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(laisses.isEmpty()) << laisses.join(' ').toStdString();
        ASSERT_TRUE(QDir(depot).removeRecursively());
        ASSERT_TRUE(QDir().rename(ailleurs, depot));
        if (c.grandi)
            Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(Frmm("261212", "1234", 2, 250000)) + "\r\n");
        platform::Fixe_horloge(QDateTime(j12, QTime(10, 0)));
        const Etat_retours etat = Recupere(c.grandi ? Issue_recuperation::Terminee : Issue_recuperation::Rien);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
        QStringList attendus{"1234|12|35|2026-12-12 00:00:00|4", "5678|22|35|2026-12-12 00:00:00|3"};
        if (c.grandi) attendus.prepend("1234|12|35|2026-12-12 00:00:00|2.5");
        EXPECT_EQ(Tonnages(), attendus);
        EXPECT_TRUE(QFile::exists(depot + Nom_fichier_suivi()));
    }
}

// FABR.DAT kept whole in the drop folder, its IT copying it each night at midnight to
// FABR<yyyymmdd>.DAT, which the mask also takes. A batch under way at midnight, whose line the
// factory writes in two goes (its fields and the first figures of its quantity when it starts, the
// rest when it ends): the copy ends with that half line, which nothing will ever finish, while
// FABR.DAT gets the whole line. The batch is one batch of 4 t, posted once: the half line of the
// copy is no batch of 40 kg, no question and no line told unreadable at every retrieval.
TEST_F(Jours_ordinaires, UneCopieDeMinuitPriseEnPleinLotNeFaitPasUnLotDeSaDemiLigne) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    struct Cas {
        const char* format;
        QString lue, moitie, reste;
    };
    const QString lot = Frmm("261213", "1234", 2, 400000);
    const std::vector<Cas> cas{
        {"FRMM", Frmm("261213", "5678", 2, 300000), lot.chopped(3), lot.right(3)},
        {"LIM", "LOT1|5678|Z|||5678|2|13/12/2026|3000", "LOT2|1234|Z|||1234|2|13/12/2026|40", "00"},
    };
    const auto a = [](int j, int h, int m) { return QDateTime(QDate(2026, 12, j), QTime(h, m)); };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.format);
        Repart_de_rien();
        factories::usine.FORMAT_RECUP_TEXTE_USINE = QString::fromLatin1(c.format);
        platform::Fixe_horloge(a(13, 14, 0));
        Depose(QStringLiteral("FABR.DAT"), {c.lue});
        Recupere(Issue_recuperation::Terminee);
        platform::Fixe_horloge(a(13, 23, 57));
        Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(c.moitie));
        platform::Fixe_horloge(a(14, 0, 0));
        ASSERT_TRUE(QFile::copy(depot + "FABR.DAT", depot + "FABR20261213.DAT"));
        platform::Fixe_horloge(a(14, 0, 4));
        Ajoute(QStringLiteral("FABR.DAT"), platform::Encode_windows(c.reste) + "\r\n");
        for (const QDateTime& quand : {a(14, 6, 0), a(14, 8, 0), a(14, 10, 0)}) {
            SCOPED_TRACE(quand.toString().toStdString());
            platform::Fixe_horloge(quand);
            Etat_retours etat;
            Messages::Efface();
            for (int k = 0; k < 8; ++k) Messages::Repondre(Reponse::Ok);
            Lance_recuperation({}, {}, etat);
            Messages::Reponses_en_attente().clear();
            EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
            EXPECT_TRUE(etat.messages.filter("illisible").isEmpty()) << etat.messages.join('\n').toStdString();
            EXPECT_TRUE(etat.messages.filter("pas terminée").isEmpty()) << etat.messages.join('\n').toStdString();
        }
        EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-13 00:00:00|4", "5678|22|35|2026-12-13 00:00:00|3"}));
    }
}

// The factory's export share, read-only to the office's workstation (the factory writes, the office
// reads), its files kept there: an ordinary day. The manager's automatic runs read it as any folder,
// each batch posted once, nothing asked, no box; that the folder cannot say which own database
// follows it is written to the journal at each run. (A second workstation with an own database of
// its own reading that share could not be told from this one by anything either can see: the share
// holds nothing of theirs, their bases nothing in common. Such workstations must share one own
// database; the journal line is what tells the support why the folder does not guard them.)
TEST_F(Jours_ordinaires, UnDepotEnLectureSeuleEstLuSansQuestionEtLeJournalDitQuIlNePeutYEtreNote) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    foundation::mode_debogage = true;
    const QDate j14(2026, 12, 14);
    Depose(QStringLiteral("FABR.DAT"), {Ligne(j14, "1234", 4000)});
    testsupport::Dossier_lecture_seule lecture_seule(depot);
    if (!lecture_seule.Erreur().isEmpty()) GTEST_SKIP() << lecture_seule.Erreur().toStdString();
    for (int h = 8; h <= 10; ++h) {
        SCOPED_TRACE(h);
        platform::Fixe_horloge(QDateTime(j14, QTime(h, 0)));
        const Etat_retours etat = Recupere_auto(h == 8 ? Issue_recuperation::Terminee : Issue_recuperation::Rien);
        EXPECT_TRUE(etat.erreurs.empty());
        EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
        EXPECT_TRUE(Messages::Textes().filter("?").isEmpty()) << Messages::Textes().join('|').toStdString();
        EXPECT_TRUE(Messages::Textes().filter("suivi").isEmpty()) << Messages::Textes().join('|').toStdString();
        EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-14 00:00:00|4"});
    }
    EXPECT_FALSE(QFile::exists(depot + Nom_fichier_suivi()));
    const QString journal =
        platform::Lit_lignes_windows(foundation::Chemin_journal()).value_or(QStringList()).join('\n');
    EXPECT_EQ(journal.count(QStringLiteral("Le poste qui suit les fichiers de ") + depot + " ne peut y être noté ("), 3)
        << journal.toStdString();
    EXPECT_EQ(journal.count(QStringLiteral(") : la récupération continue")), 3) << journal.toStdString();
}

// "Retours Usine" open on the formulator's workstation since 23:50, a return of -0.850 t shown
// there. At midnight the factory's script renames FABR.DAT to FABR20261213.DAT, the next batch
// begins a new FABR.DAT, and the manager's automatic run (one own database for both) finds the
// renamed file at 00:05. The formulator ticks the return and validates at 00:10: it goes in once,
// and is never shown again. (He would otherwise read "Aucune donnée mise à jour" and "une autre
// récupération l'a déjà prise", though none took it: it is still held, its -0.850 t not posted.)
TEST_F(Jours_ordinaires, UnRetourValideDepuisUneGrilleOuverteAvantLaRotationEstIntegreUneFois) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j13(2026, 12, 13), j14(2026, 12, 14);
    platform::Fixe_horloge(QDateTime(j13, QTime(22, 0)));
    Depose(QStringLiteral("FABR.DAT"), {Ligne(j13, "1234", 4000), Ligne(j13, "1234", -850)});
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"9:1234:-0.850"});
    platform::Fixe_horloge(QDateTime(j13, QTime(23, 50)));
    Etat_retours formulateur;
    ASSERT_TRUE(Charge_lignes_retenues(formulateur));
    ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + "FABR20261213.DAT"));
    Depose(QStringLiteral("FABR.DAT"), {Ligne(j14, "5678", 3000)});
    platform::Fixe_horloge(QDateTime(j14, QTime(0, 5)));
    EXPECT_EQ(Genres(Recupere_auto(Issue_recuperation::Terminee)), QStringList{"9:1234:-0.850"});
    platform::Fixe_horloge(QDateTime(j14, QTime(0, 10)));
    Coche_toutes(formulateur.erreurs, true);
    Messages::Efface();
    for (int k = 0; k < 4; ++k) Messages::Repondre(Reponse::Ok);
    Reprend_lignes_cochees(formulateur, {});
    Messages::Reponses_en_attente().clear();
    const Etat_retours apres = Recupere(Issue_recuperation::Rien);
    EXPECT_TRUE(apres.erreurs.empty()) << Genres(apres).join(' ').toStdString();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-13 00:00:00|-0.85", "1234|12|35|2026-12-13 00:00:00|4",
                                       "5678|22|35|2026-12-14 00:00:00|3"}));
}
