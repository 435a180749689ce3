// Fixed-size batches whose factory writes nothing of its own in the columns no layout reads: two
// batches of a product and day are the same bytes. Through the files' names and the nights'
// rotations, each is posted once, or waits for the user where nothing read tells a copy from
// another batch; none is taken silently for another.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_run.h"
#include "production/text_files/drop_folder_fixture.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

class Lots_pareils : public Fichiers {
protected:
    void SetUp() override {
        Fichiers::SetUp();
        Ouvre("ALPHA");
        factories::usine.SUPPRESSION_FICHIERS_USINE = false;
        dehors = testsupport::Chemin("usine_archives/");
        QDir().mkpath(dehors);
    }
    void A(const QDate& jour, int h, int m) { platform::Fixe_horloge(QDateTime(jour, QTime(h, m))); }
    // A batch's FRMM line as the factory writes it, with nothing of its own: its day (yymmdd), its
    // product (version 2), its quantity in hundredths of kilos.
    static QByteArray Lot(const char* jour, const char* code, int centiemes) {
        return platform::Encode_windows(Frmm(jour, code, 2, centiemes));
    }
    // The factory's IT: FABR.DAT moved out of the drop folder, into its own archive.
    void Deplace_dehors() {
        QFile::remove(dehors + "FABR.DAT");
        ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", dehors + "FABR.DAT"));
    }
    // A run whose workstation is stopped dead before the formulation system's commit: its lines stay
    // claimed "being posted", their tonnages are not in.
    void Recupere_arrete_avant_validation() {
        foundation::base_usines->Execute(QStringLiteral(
            "CREATE TRIGGER ARRET_LIGNE BEFORE UPDATE ON LIGNES_RECUP_USINE WHEN NEW.ETAT <> OLD.ETAT BEGIN SELECT "
            "RAISE(ABORT, 'arrêt'); END"));
        Formulation()->Execute(QStringLiteral(
            "CREATE TRIGGER ARRET_TONNAGE BEFORE INSERT ON ST_PFO_TON BEGIN SELECT RAISE(ABORT, 'arrêt'); END"));
        Recupere(Issue_recuperation::Terminee);
        foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER ARRET_LIGNE"));
        Formulation()->Execute(QStringLiteral("DROP TRIGGER ARRET_TONNAGE"));
    }
    // The user validates the lines he ticked, the questions asked answered with `reponses`.
    void Valide_cochees(Etat_retours& etat, std::initializer_list<Reponse> reponses) {
        Messages::Efface();
        Messages::Repondre(reponses);
        Reprend_lignes_cochees(etat, {});
        Messages::Reponses_en_attente().clear();
    }
    // The factory's IT: FABR.DAT copied to a dated name, then emptied.
    void Copie_puis_vide(const QString& copie) {
        ASSERT_TRUE(QFile::copy(depot + "FABR.DAT", depot + copie));
        QFile f(depot + "FABR.DAT");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    // The tonnes posted for a formula and day.
    double Postees(const QString& formule, const QString& jour) const {
        double t = 0;
        for (const QString& l : Tonnages()) {
            const QStringList c = l.split('|');
            if (c[0] == formule && c[3].startsWith(jour)) t += c[4].toDouble();
        }
        return t;
    }
    // The user, who knows from the factory that it is a batch of its own, settles each line that
    // waits for his decision: posted.
    void Dit_autre_fabrication(Etat_retours& etat) {
        for (Ligne_erreur& e : etat.erreurs) e.coche = e.genre == Genre_erreur::Douteuse ? "X" : "";
        Valide_cochees(etat, {Reponse::Non, Reponse::Ok, Reponse::Non});
    }
    QString dehors;  // the factory's own archive, out of the drop folder
};

}  // namespace

// One file per batch, kept in the folder, numbered by a counter without leading zeros: FABR10.DAT
// is the tenth batch, not a copy of FABR1.DAT that a rotation named. Each alike line is posted,
// nothing asked; a backup of one of them (FABR1_SAUV.DAT) is still its copy.
TEST_F(Lots_pareils, DesFichiersNumerotesSansZerosSontChacunUnLot) {
    const QString lot = Frmm("261212", "1234", 2, 400000);
    A(QDate(2026, 12, 12), 6, 0);
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        Depose(QStringLiteral("FABR%1.DAT").arg(k), {lot});
        if (k == 11) Depose(QStringLiteral("FABR1_SAUV.DAT"), {lot});
        const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        EXPECT_EQ(Postees("1234", "2026-12-12"), 4.0 * k);
    }
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    EXPECT_EQ(Postees("1234", "2026-12-12"), 48.0);
}

// One file per batch, named by its time and number, its line alike every batch of its product and
// day. A file read (1234, 4 t of the 9th) leaves the folder under its name; a file of another name
// then holds one line alike: renamed, it is that file on the disk, untouched (nothing posted again);
// the IT's purge of the files a week old having deleted it, the other is a later batch's file (written
// since, whatever inode the disk gave it, a name no rotation gives it): its batch is posted, never
// taken for the file purged (seed 7161 of the month).
TEST_F(Lots_pareils, UnLotPareilDUnAutreFichierNEstPasPrisPourUnFichierParti) {
    const QString lot = Frmm("261109", "1234", 2, 400000);
    for (const bool renomme : {true, false}) {
        SCOPED_TRACE(renomme);
        Repart_de_rien();
        A(QDate(2026, 11, 9), 6, 0);
        Depose(QStringLiteral("FABR202611090137_00038.DAT"), {lot});
        Recupere(Issue_recuperation::Terminee);
        A(QDate(2026, 11, 16), 3, 0);
        if (renomme) {
            ASSERT_TRUE(QFile::rename(depot + "FABR202611090137_00038.DAT", depot + "FABR_LOT_00038.DAT"));
        } else {
            ASSERT_TRUE(QFile::remove(depot + "FABR202611090137_00038.DAT"));
            Depose(QStringLiteral("FABR202611092219_00044.DAT"), {lot});
            Date_fichier(QStringLiteral("FABR202611092219_00044.DAT"), QDateTime(QDate(2026, 11, 9), QTime(22, 19)));
        }
        A(QDate(2026, 11, 16), 7, 0);
        const Etat_retours etat = Recupere(renomme ? Issue_recuperation::Rien : Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        EXPECT_EQ(Postees("1234", "2026-11-09"), renomme ? 4.0 : 8.0);
    }
}

// FABR.DAT copied to FABR<yyyymmdd>.DAT at midnight, then emptied. A batch of 1234 of the 21st,
// made in the day, that no retrieval read before the copy; another begun at 23:55, alike byte for
// byte, written at 00:03 into the emptied FABR.DAT. The copy may as well be a file kept whole and
// copied, its batch the same: nothing read tells, so the second waits for the user, who says it is
// a batch of its own; 8 t are posted for the 21st, never 4 t with nothing said. Played on a factory
// never read before, one whose rotation the day before was followed, and one that writes no line
// end after its last line (its copy's line read once the next day's copy, read first, holds the
// batch alike).
TEST_F(Lots_pareils, UnLotAChevalSurLaCopieDeMinuitPareilAUnLotNonLuNEstPasPerdu) {
    const QByteArray l21 = Lot("261121", "1234", 400000), m22 = Lot("261122", "5678", 300000),
                     a20 = Lot("261120", "5678", 300000), n23 = Lot("261123", "5678", 300000);
    const QDate j20(2026, 11, 20), j21(2026, 11, 21), j22(2026, 11, 22), j23(2026, 11, 23);
    enum class Cas { Jamais_lue, Veille_suivie, Sans_fin_de_ligne };
    for (const Cas cas : {Cas::Jamais_lue, Cas::Veille_suivie, Cas::Sans_fin_de_ligne}) {
        SCOPED_TRACE(int(cas));
        Repart_de_rien();
        const bool sans_fin = cas == Cas::Sans_fin_de_ligne;
        const QByteArray fin = sans_fin ? QByteArray() : QByteArray("\r\n");
        if (cas == Cas::Veille_suivie) {
            A(j20, 9, 0);
            Ajoute("FABR.DAT", a20 + "\r\n");
            Recupere(Issue_recuperation::Terminee);
            A(j20, 23, 59);
            Copie_puis_vide("FABR20261120.DAT");
        }
        A(j21, 4, 8);
        Ajoute("FABR.DAT", l21 + fin);
        A(j21, 23, 59);
        Copie_puis_vide("FABR20261121.DAT");
        A(j22, 0, 3);
        Ajoute("FABR.DAT", l21 + fin);
        A(j22, 10, 13);
        Ajoute("FABR.DAT", (sans_fin ? QByteArray("\r\n") : QByteArray()) + m22 + fin);
        Etat_retours etat;
        if (sans_fin) {
            // The next night's copy; a run finds the last lines without their end, then reads them.
            A(j22, 23, 59);
            Copie_puis_vide("FABR20261122.DAT");
            A(j23, 0, 39);
            Recupere(Issue_recuperation::Terminee);
            A(j23, 4, 49);
            Ajoute("FABR.DAT", n23);
            A(j23, 7, 44);
            etat = Recupere(Issue_recuperation::Terminee);
        } else {
            A(j22, 12, 0);
            etat = Recupere(Issue_recuperation::Terminee);
        }
        EXPECT_EQ(Postees("1234", "2026-11-21") + (Genres(etat).contains("11:1234:4.000") ? 4 : 0), 8.0)
            << Genres(etat).join(' ').toStdString() << "\n"
            << Tonnages().join('\n').toStdString();
        EXPECT_EQ(Postees("5678", "2026-11-22"), 3.0);
        Dit_autre_fabrication(etat);
        EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
        EXPECT_EQ(Postees("1234", "2026-11-21"), 8.0);
        A(j23, 9, 0);
        for (const bool automatique : {false, true}) {
            // (The last line of the 23rd, waiting since 07:44, is read by the first.)
            const Etat_retours apres =
                automatique ? Recupere_auto(Issue_recuperation::Rien)
                            : Recupere(sans_fin ? Issue_recuperation::Terminee : Issue_recuperation::Rien);
            EXPECT_TRUE(apres.erreurs.empty())
                << Genres(apres).join(' ').toStdString() << apres.messages.join('\n').toStdString();
        }
        EXPECT_EQ(Postees("1234", "2026-11-21"), 8.0);
    }
}

// FABR.DAT copied to FABR<yyyymmdd>.DAT at midnight, then emptied, on a day when it held one batch,
// read before the copy. The copy takes what was read of FABR.DAT: at the next runs it is that file as
// it was read, never a file whose one line may be a new batch alike (the user would be asked, every
// run, about a batch posted the day before). Whether FABR.DAT is written on or not, copied again or
// not.
TEST_F(Lots_pareils, LaCopieDeMinuitDUnFichierDUneLigneLueNEstPasDemandee) {
    const QByteArray a20 = Lot("261120", "5678", 300000), b21 = Lot("261121", "1234", 400000);
    const QDate j20(2026, 11, 20), j21(2026, 11, 21), j22(2026, 11, 22);
    for (int apres = 0; apres < 3; ++apres) {
        SCOPED_TRACE(apres);
        Repart_de_rien();
        A(j20, 9, 0);
        Ajoute("FABR.DAT", a20 + "\r\n");
        Recupere(Issue_recuperation::Terminee);
        A(j20, 23, 59);
        Copie_puis_vide("FABR20261120.DAT");
        if (apres >= 1) {
            A(j21, 1, 0);
            Ajoute("FABR.DAT", b21 + "\r\n");
        }
        if (apres == 2) {
            A(j21, 23, 59);
            Copie_puis_vide("FABR20261121.DAT");
        }
        for (int h : {6, 7, 8}) {
            A(j22, h, 0);
            const Etat_retours etat =
                Recupere(h == 6 && apres > 0 ? Issue_recuperation::Terminee : Issue_recuperation::Rien);
            EXPECT_TRUE(etat.erreurs.empty()) << h << " h : " << etat.messages.join('\n').toStdString();
        }
        EXPECT_EQ(Postees("5678", "2026-11-20"), 3.0);
        EXPECT_EQ(Postees("1234", "2026-11-21"), apres > 0 ? 4.0 : 0.0);
    }
}

// FABR.DAT read with a batch of the 15th and one of 1234 on the 16th; then, before any other run,
// the file leaves with the batches written since (moved out of the folder at midnight), or is
// copied at 06:25 then emptied, and the next batch of 1234 on the 16th, alike byte for byte, begins
// the new FABR.DAT. A file rolled by whole days would look the same: nothing tells, so the batch
// waits for the user, who says it is one of its own; never taken silently for the one posted.
TEST_F(Lots_pareils, UnNouveauFichierQuiNeGardeQueDesLotsPareilsAttendLUtilisateur) {
    const QByteArray x15 = Lot("261115", "5678", 300000), l16 = Lot("261116", "1234", 400000),
                     m16 = Lot("261116", "5678", 300000);
    const QDate j16(2026, 11, 16), j17(2026, 11, 17);
    for (const bool deplace : {true, false}) {
        SCOPED_TRACE(deplace ? "déplacé hors du dépôt" : "copié à 06:25 puis vidé");
        Repart_de_rien();
        A(j16, 6, 0);
        Ajoute("FABR.DAT", x15 + "\r\n" + l16 + "\r\n");
        Recupere(Issue_recuperation::Terminee);
        if (deplace) {
            A(j16, 15, 0);
            Ajoute("FABR.DAT", m16 + "\r\n");
            A(j17, 0, 1);
            Deplace_dehors();
        } else {
            A(j16, 6, 25);
            Copie_puis_vide("FABR20261116.DAT");
        }
        if (deplace)
            A(j17, 0, 10);
        else
            A(j16, 7, 0);
        Ajoute("FABR.DAT", l16 + "\r\n");
        A(deplace ? j17 : j16, 8, 0);
        Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat).filter("1234"), QStringList{"11:1234:4.000"}) << Tonnages().join('\n').toStdString();
        EXPECT_EQ(Postees("1234", "2026-11-16"), 4.0);
        Dit_autre_fabrication(etat);
        EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
        EXPECT_EQ(Postees("1234", "2026-11-16"), 8.0);
        A(deplace ? j17 : j16, 9, 0);
        EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
        EXPECT_EQ(Postees("1234", "2026-11-16"), 8.0);
    }
}

// FABR.DAT read with a batch of 1234 on the 16th, posted, and one of a product not known yet (9753),
// held; the file leaves the folder at midnight, and the next batch of 1234 on the 16th, alike byte
// for byte, begins the new FABR.DAT. The held line gone, its day kept in part, is no rolling file's:
// the new batch waits for the user, never taken silently for the one posted.
TEST_F(Lots_pareils, UnNouveauFichierSansLaLigneRetenueDuLuAttendLUtilisateur) {
    const QByteArray l16 = Lot("261116", "1234", 400000), x16 = Lot("261116", "9753", 200000);
    const QDate j16(2026, 11, 16), j17(2026, 11, 17);
    A(j16, 11, 0);
    Ajoute("FABR.DAT", l16 + "\r\n" + x16 + "\r\n");
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"2:9753:2.000"});
    ASSERT_EQ(Postees("1234", "2026-11-16"), 4.0);
    A(j17, 0, 0);
    Deplace_dehors();
    A(j17, 0, 4);
    Ajoute("FABR.DAT", l16 + "\r\n");
    A(j17, 1, 10);
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat).filter("1234"), QStringList{"11:1234:4.000"}) << Tonnages().join('\n').toStdString();
    EXPECT_EQ(Postees("1234", "2026-11-16"), 4.0);
    Dit_autre_fabrication(etat);
    EXPECT_EQ(Postees("1234", "2026-11-16"), 8.0) << Messages::Textes().join('|').toStdString();
    // (The line of 9753 is still held, for the user to name its formula.)
    A(j17, 9, 0);
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"2:9753:2.000"});
    EXPECT_EQ(Postees("1234", "2026-11-16"), 8.0);
}

// FABR.DAT copied to FABR<yyyymmdd>.DAT then emptied each night, the emptied file read the next
// morning; a batch of 1234 of the 21st, read by no run, is all the copy holds, and another, alike
// byte for byte, begun before midnight and written at 00:00 into the emptied FABR.DAT, is all that
// file holds: the two files alike byte for byte tell no more than the batch, which waits for the
// user; 8 t are posted for the 21st once he says it is a batch of its own, never 4 t with nothing
// said.
TEST_F(Lots_pareils, UnFichierVidePuisPareilASaCopieNonLueNEstPasPrisPourElle) {
    const QByteArray l21 = Lot("261121", "1234", 400000), a20 = Lot("261120", "5678", 300000);
    const QDate j20(2026, 11, 20), j21(2026, 11, 21), j22(2026, 11, 22);
    A(j20, 9, 0);
    Ajoute("FABR.DAT", a20 + "\r\n");
    Recupere(Issue_recuperation::Terminee);
    A(j20, 23, 56);
    Copie_puis_vide("FABR20261120.DAT");
    A(j21, 14, 3);
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    A(j21, 18, 29);
    Ajoute("FABR.DAT", l21 + "\r\n");
    A(j21, 23, 56);
    Copie_puis_vide("FABR20261121.DAT");
    A(j22, 0, 0);
    Ajoute("FABR.DAT", l21 + "\r\n");
    A(j22, 5, 33);
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Postees("1234", "2026-11-21") + (Genres(etat).contains("11:1234:4.000") ? 4 : 0), 8.0)
        << Genres(etat).join(' ').toStdString() << "\n"
        << Tonnages().join('\n').toStdString();
    Dit_autre_fabrication(etat);
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Postees("1234", "2026-11-21"), 8.0);
    A(j22, 9, 0);
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    EXPECT_EQ(Postees("1234", "2026-11-21"), 8.0);
}

// A batch of 1234 on the 16th whose posting a workstation stopped dead cut short, before the
// formulation system's commit; FABR.DAT, with the batches written since, leaves the folder at
// midnight, and the next batch of 1234 on the 16th, alike byte for byte, begins the new FABR.DAT.
// The cut-short line stays held for the user to check; the new batch is no part of it: it waits for
// his decision too. Both settled, 8 t are posted, never 4 t.
TEST_F(Lots_pareils, UnLotPareilAUneLigneInterrompueDUnFichierPartiNEstPasPerdu) {
    const QByteArray x15 = Lot("261115", "5678", 300000), l16 = Lot("261116", "1234", 400000),
                     m16 = Lot("261116", "5678", 300000);
    const QDate j16(2026, 11, 16), j17(2026, 11, 17);
    A(j16, 6, 0);
    Ajoute("FABR.DAT", x15 + "\r\n");
    Recupere(Issue_recuperation::Terminee);
    A(j16, 11, 41);
    Ajoute("FABR.DAT", l16 + "\r\n");
    // The run that reads it stopped before the formulation system's commit: the line stays claimed.
    A(j16, 11, 53);
    Recupere_arrete_avant_validation();
    ASSERT_EQ(Postees("1234", "2026-11-16"), 0.0);
    A(j16, 15, 0);
    Ajoute("FABR.DAT", m16 + "\r\n");
    A(j17, 0, 1);
    Deplace_dehors();
    A(j17, 0, 11);
    Ajoute("FABR.DAT", l16 + "\r\n");
    A(j17, 7, 23);
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat).filter("1234"), (QStringList{"10:1234:4.000", "11:1234:4.000"}))
        << Genres(etat).join(' ').toStdString();
    // He checks the formulation system (the cut-short batch is not there) and the factory (the other is
    // a batch of its own).
    for (Ligne_erreur& e : etat.erreurs) e.coche = "X";
    Valide_cochees(etat, {Reponse::Non, Reponse::Non, Reponse::Ok, Reponse::Non});
    EXPECT_EQ(Postees("1234", "2026-11-16"), 8.0) << Messages::Textes().join('|').toStdString();
    A(j17, 9, 0);
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    EXPECT_EQ(Postees("1234", "2026-11-16"), 8.0);
}

// A product the formulation system does not know yet (9753), a batch of it held for the user; FABR.DAT
// leaves the folder at midnight, and the next batch of 9753 of that day, alike byte for byte, begins
// the new FABR.DAT. The held line stays as it was, and the new batch is no part of it: it waits for
// the user's decision too. He names the formula of both and says the second is a batch of its own:
// both are posted.
TEST_F(Lots_pareils, UnLotPareilAUneLigneRetenueDUnFichierPartiNEstPasPerdu) {
    const QByteArray x16 = Lot("261116", "9753", 200000), m16 = Lot("261116", "5678", 300000);
    const QDate j16(2026, 11, 16), j17(2026, 11, 17);
    A(j16, 19, 0);
    Ajoute("FABR.DAT", x16 + "\r\n" + m16 + "\r\n");
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"2:9753:2.000"});
    A(j17, 0, 1);
    Deplace_dehors();
    A(j17, 0, 11);
    Ajoute("FABR.DAT", x16 + "\r\n");
    A(j17, 7, 23);
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), (QStringList{"2:9753:2.000", "11:9753:2.000"})) << etat.messages.join('\n').toStdString();
    for (Ligne_erreur& e : etat.erreurs) {
        e.coche = "X";
        e.formule = "1234";
    }
    Valide_cochees(etat, {Reponse::Non, Reponse::Ok, Reponse::Non});
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Postees("1234", "2026-11-16"), 4.0) << Messages::Textes().join('|').toStdString();
    A(j17, 9, 0);
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    EXPECT_EQ(Postees("1234", "2026-11-16"), 4.0);
}

// FABR.DAT, one line read, grows by a batch of 1234 on the 16th whose posting a workstation stopped
// dead cut short; the file is then written again under another inode, as some factories' systems
// do at each batch. Its lines alike other batches' may be a new file's: each waits for the user. He
// says the line that repeats the cut-short one is that line (a copy), then has the cut-short one
// posted. The next batch of 1234 on the 16th, alike byte for byte, appended after them, is a batch of
// its own: posted, 8 t in all, never taken for the copy he settled.
TEST_F(Lots_pareils, UneCopieDiteDUneLigneInterrompueNeTientPasLaPlaceDuLotSuivant) {
    const QByteArray x15 = Lot("261115", "5678", 300000), l16 = Lot("261116", "1234", 400000);
    const QDate j16(2026, 11, 16), j17(2026, 11, 17);
    const auto reecrit_ailleurs = [&] {
        // Written again whole under a temporary name, then renamed over: a new inode.
        const QByteArray octets = testsupport::Lit_fichier(depot + "FABR.DAT");
        {
            QFile t(depot + "FABR.TMP");
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            ASSERT_EQ(t.write(octets), octets.size());
        }
        ASSERT_TRUE(QFile::remove(depot + "FABR.DAT"));
        ASSERT_TRUE(QFile::rename(depot + "FABR.TMP", depot + "FABR.DAT"));
    };
    A(j16, 6, 0);
    Ajoute("FABR.DAT", x15 + "\r\n");
    Recupere(Issue_recuperation::Terminee);
    A(j16, 11, 41);
    Ajoute("FABR.DAT", l16 + "\r\n");
    // The run that reads it stopped before the formulation system's commit: the line stays claimed.
    A(j16, 11, 53);
    Recupere_arrete_avant_validation();
    ASSERT_EQ(Postees("1234", "2026-11-16"), 0.0);
    reecrit_ailleurs();
    A(j16, 14, 57);
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    ASSERT_EQ(Genres(etat).filter("1234").size(), 2) << Genres(etat).join(' ').toStdString();
    // Each copy he answers alone, as the factory tells him: the same lines.
    for (size_t k = 0; k < etat.erreurs.size();) {
        if (etat.erreurs[k].genre != Genre_erreur::Douteuse) {
            ++k;
            continue;
        }
        for (size_t j = 0; j < etat.erreurs.size(); ++j) etat.erreurs[j].coche = j == k ? "X" : "";
        Valide_cochees(etat, {Reponse::Oui, Reponse::Ok, Reponse::Non});
    }
    // The cut-short batch is not in the formulation system: posted.
    for (Ligne_erreur& e : etat.erreurs) e.coche = "X";
    Valide_cochees(etat, {Reponse::Non, Reponse::Ok, Reponse::Non});
    EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
    EXPECT_EQ(Postees("1234", "2026-11-16"), 4.0) << Messages::Textes().join('|').toStdString();
    A(j17, 0, 2);
    Ajoute("FABR.DAT", l16 + "\r\n");
    A(j17, 5, 2);
    etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
    EXPECT_EQ(Postees("1234", "2026-11-16"), 8.0) << Memoire().join(' ').toStdString();
    A(j17, 9, 0);
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    EXPECT_EQ(Postees("1234", "2026-11-16"), 8.0);
}

// Two batches of 1234 on the 16th, alike byte for byte, in a FABR.DAT no run had read: the first run
// to read it is stopped dead once it claimed them, before the formulation system's commit and before
// it noted the file. FABR.DAT leaves the folder at midnight, and the next batch of 1234 on the 16th,
// begun before midnight, begins the new FABR.DAT: a file of that name that holds one line alike those
// claimed and not the other is no longer the file they were read in. The new batch waits for the
// user beside the cut-short lines (held together, 8 t), never taken silently for one of them: 12 t
// in the end.
TEST_F(Lots_pareils, UnLotPareilAuxLignesReserveesDUnFichierJamaisNoteNEstPasPerdu) {
    const QByteArray l16 = Lot("261116", "1234", 400000);
    const QDate j16(2026, 11, 16), j17(2026, 11, 17);
    A(j16, 10, 0);
    Ajoute("FABR.DAT", l16 + "\r\n" + l16 + "\r\n");
    A(j16, 21, 0);
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER ARRET_FICHIER BEFORE INSERT ON FICHIERS_RECUP_USINE BEGIN SELECT "
                       "RAISE(ABORT, 'arrêt'); END"));
    Recupere_arrete_avant_validation();
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER ARRET_FICHIER"));
    ASSERT_EQ(Memoire().filter("|E|").size(), 2) << Memoire().join('\n').toStdString();
    ASSERT_EQ(Postees("1234", "2026-11-16"), 0.0);
    A(j17, 0, 0);
    Deplace_dehors();
    A(j17, 0, 6);
    Ajoute("FABR.DAT", l16 + "\r\n");
    A(j17, 7, 0);
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Genres(etat), (QStringList{"10:1234:8.000", "11:1234:4.000"})) << etat.messages.join('\n').toStdString();
    // He checks the formulation system (the cut-short batches are not there) and the factory (the
    // other is a batch of its own).
    for (Ligne_erreur& e : etat.erreurs) e.coche = "X";
    Valide_cochees(etat, {Reponse::Non, Reponse::Non, Reponse::Ok, Reponse::Non});
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Postees("1234", "2026-11-16"), 12.0) << Messages::Textes().join('|').toStdString();
    A(j17, 9, 0);
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    EXPECT_EQ(Postees("1234", "2026-11-16"), 12.0);
}

// FABR.DAT copied then emptied each midnight, its batches alike byte for byte. The 9th's batch of
// 5678 is read alone; a batch of 1234 follows, then the copy. A batch of 5678 of the 9th, begun
// before midnight, begins the new FABR.DAT: the same bytes as the first line of the 9th's copy. The
// run of the 10th follows the memory into that copy, posts its batch of 1234 and is stopped dead
// once it noted its lines posted, before it noted the files. The next midnight's copy begins with
// those bytes as well, but does not hold the batch of 1234 where that run read it: the memory stays
// with the 9th's copy, and no batch is posted twice.
TEST_F(Lots_pareils, UneCopieQuiCommencePareilNePrendPasLesLignesNoteesDUneAutre) {
    const QByteArray a = Lot("261109", "5678", 300000), b = Lot("261109", "1234", 400000),
                     e = Lot("261110", "1234", 400000), f = Lot("261111", "5678", 300000);
    const QDate j9(2026, 11, 9), j10(2026, 11, 10), j11(2026, 11, 11);
    A(j9, 6, 0);
    Ajoute("FABR.DAT", a + "\r\n");
    A(j9, 10, 38);
    Recupere(Issue_recuperation::Terminee);
    A(j9, 12, 0);
    Ajoute("FABR.DAT", b + "\r\n");
    A(j10, 0, 0);
    Copie_puis_vide("FABR20261109.DAT");
    A(j10, 0, 5);
    Ajoute("FABR.DAT", a + "\r\n" + e + "\r\n");
    A(j10, 19, 50);
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TRIGGER ARRET_FICHIER BEFORE INSERT ON FICHIERS_RECUP_USINE BEGIN SELECT "
                       "RAISE(ABORT, 'arrêt'); END"));
    Recupere(Issue_recuperation::Terminee);
    foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER ARRET_FICHIER"));
    ASSERT_EQ(Postees("1234", "2026-11-09"), 4.0);
    ASSERT_EQ(Postees("5678", "2026-11-09"), 6.0);
    A(j11, 0, 0);
    Copie_puis_vide("FABR20261110.DAT");
    A(j11, 5, 38);
    Ajoute("FABR.DAT", f + "\r\n");
    A(j11, 22, 44);
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(Postees("1234", "2026-11-09"), 4.0) << Memoire().join('\n').toStdString();
    EXPECT_EQ(Postees("5678", "2026-11-09"), 6.0);
    EXPECT_EQ(Postees("1234", "2026-11-10"), 4.0);
    EXPECT_EQ(Postees("5678", "2026-11-11"), 3.0);
    // After a stop, the 9th's copy's lines may be asked about (its one line read, alike, on another
    // disk): the factory tells him they are the same batches.
    for (size_t k = 0; k < etat.erreurs.size();) {
        ASSERT_EQ(etat.erreurs[k].genre, Genre_erreur::Douteuse) << Genres(etat).join(' ').toStdString();
        for (size_t j = 0; j < etat.erreurs.size(); ++j) etat.erreurs[j].coche = j == k ? "X" : "";
        Valide_cochees(etat, {Reponse::Oui, Reponse::Ok, Reponse::Non});
    }
    A(j11, 23, 0);
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    EXPECT_EQ(Postees("1234", "2026-11-09"), 4.0);
    EXPECT_EQ(Postees("5678", "2026-11-09"), 6.0);
    EXPECT_EQ(Postees("1234", "2026-11-10"), 4.0);
    EXPECT_EQ(Postees("5678", "2026-11-11"), 3.0);
}

// FABR.DAT copied to FABR<yyyymmdd>.DAT at midnight and emptied, after a run read its one batch; the
// next batch of that day, begun before midnight and alike the one read (same product, day and
// quantity), is then written into the emptied FABR.DAT before any run. FABR.DAT holds again the very
// bytes read, on the same inode: only the copy beside it, holding what was read, and the file's time
// tell that its line is another batch. It is posted, or waits for the user: never lost in silence.
TEST_F(Lots_pareils, UnLotPareilEcritDansLeFichierVideApresLaCopieNEstPasPerdu) {
    const QByteArray a20 = Lot("261120", "5678", 300000);
    const QDate j20(2026, 11, 20), j21(2026, 11, 21);
    A(j20, 9, 0);
    Ajoute("FABR.DAT", a20 + "\r\n");
    Recupere(Issue_recuperation::Terminee);
    A(j20, 23, 59);
    Copie_puis_vide("FABR20261120.DAT");
    A(j21, 0, 10);
    Ajoute("FABR.DAT", a20 + "\r\n");
    A(j21, 6, 0);
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);

    if (!etat.erreurs.empty()) {
        Coche_toutes(etat.erreurs, true);
        Valide_cochees(etat, {Reponse::Non, Reponse::Ok, Reponse::Non});
    }
    EXPECT_EQ(Postees("5678", "2026-11-20"), 6.0);
}

// FABR.DAT renamed at midnight by its rotation, after a run read its one batch, and a new FABR.DAT
// begun whose first batch is alike (same product, day and quantity). The renamed file is the file
// read, untouched on its disk (its inode, its time): the new one's batch is another, posted without
// a question.
TEST_F(Lots_pareils, UnLotPareilDansLeFichierNeufApresLaRotationParNomEstPosteSansQuestion) {
    const QByteArray a20 = Lot("261120", "5678", 300000);
    const QDate j20(2026, 11, 20), j21(2026, 11, 21);
    for (const char* nom : {"FABR.1.DAT", "FABR20261120.DAT"}) {
        SCOPED_TRACE(nom);
        Repart_de_rien();
        A(j20, 9, 0);
        Ajoute("FABR.DAT", a20 + "\r\n");
        Recupere(Issue_recuperation::Terminee);
        A(j20, 23, 59);
        ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + nom));
        A(j21, 0, 10);
        Ajoute("FABR.DAT", a20 + "\r\n");
        A(j21, 6, 0);
        const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.erreurs.empty())
            << Genres(etat).join(' ').toStdString() << etat.messages.join('\n').toStdString();
        EXPECT_EQ(Postees("5678", "2026-11-20"), 6.0);
    }
}
