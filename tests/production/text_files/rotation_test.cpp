// A factory's files rotated as factory scripts and log rotation rotate them every night (copied then
// emptied, or renamed, on a local disk or on a share that keeps no inode numbers of its own), kept in
// the drop folder or taken away once read, with retrievals run automatically and by hand at any
// hour. An ordinary week posts every batch once, at its day, holds no line and asks nothing. The
// factory writes each batch's number in the columns no layout reads, as the README advises.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "production/posting/tonnage_posting.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_run.h"
#include "production/text_files/drop_folder_fixture.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

enum class Rotation {
    Copie_minuit,       // copied to FABR<yyyymmdd>.DAT at midnight, then emptied
    Copie_matin,        // the same at 06:25, after the morning's automatic run
    Renommage,          // renamed FABR<yyyymmdd>.DAT at midnight; the next batch begins a new FABR.DAT
    Renommage_partage,  // the same on a share whose inode numbers change every time it is looked at
};

// The factory's batches, written one by one into FABR.DAT as they are made, and what it made.
class Atelier : public Fichiers {
protected:
    // A batch of `kilos` of `code` (version 2) made at `quand`, its number in the columns no
    // layout reads, appended to FABR.DAT (begun when missing).
    void Fabrique(const QDateTime& quand, const char* code, int kilos, const QString& fichier = "FABR.DAT") {
        platform::Fixe_horloge(quand);
        Ajoute(fichier, platform::Encode_windows(Ligne(quand.date(), code, kilos)) + "\r\n");
    }
    // `numerote` unset: a batch of a factory that writes no number, alike any other of its product,
    // size and day.
    QString Ligne(const QDate& jour, const char* code, int kilos, bool numerote = true) {
        const QString lot = numerote ? QStringLiteral("LOT%1").arg(++lots, 6, 10, QLatin1Char('0')) : QString();
        faites[QString::fromLatin1(code) + '|' + jour.toString(Qt::ISODate)] += kilos / 1000.0;
        return QStringLiteral("1") + jour.toString(QStringLiteral("yyMMdd")) + QLatin1String(code) +
               QStringLiteral("002") + lot.leftJustified(13, QLatin1Char(' ')) +
               QStringLiteral("%1").arg(qlonglong(kilos) * 100, 9, 10, QLatin1Char('0'));
    }
    // The tonnes posted, by formula and day.
    std::map<QString, double> Postees() const {
        std::map<QString, double> postees;
        for (const QString& l : Tonnages()) {
            const QStringList c = l.split('|');
            postees[c[0] + '|' + c[3].left(10)] += c[4].toDouble();
        }
        for (auto& [cle, t] : postees) t = std::round(t * 1000) / 1000;
        return postees;
    }
    std::map<QString, double> Faites() const {
        std::map<QString, double> f = faites;
        for (auto& [cle, t] : f) t = std::round(t * 1000) / 1000;
        return f;
    }
    // A retrieval at `quand`, automatic or by hand, on an ordinary day: it posts or finds nothing,
    // holds nothing, tells nothing, asks nothing.
    void Passe(const QDateTime& quand, bool automatique) {
        platform::Fixe_horloge(quand);
        SCOPED_TRACE((automatique ? "automatique " : "à la main ") + quand.toString().toStdString());
        Etat_retours etat;
        Messages::Efface();
        for (int k = 0; k < 8; ++k) Messages::Repondre(Reponse::Ok);
        const Issue_recuperation issue = automatique
                                             ? Recuperation_automatique(Periode_automatique(quand.date()), {}, etat)
                                             : Lance_recuperation(Periode_automatique(quand.date()), {}, etat);
        Messages::Reponses_en_attente().clear();
        EXPECT_TRUE(issue == Issue_recuperation::Terminee || issue == Issue_recuperation::Rien);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
        if (automatique)
            EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
        else
            EXPECT_TRUE(Messages::Textes() == QStringList{"Récupération terminée !"} ||
                        Messages::Textes() == QStringList{"Rien à récupérer ce jour !"})
                << Messages::Textes().join('|').toStdString();
    }
    // Every file of the drop folder as a share without inode numbers of its own shows it once
    // mounted again: the same bytes, another inode.
    void Nouveaux_inodes() {
        for (const QString& nom : Fichiers_de(depot)) {
            const QByteArray octets = testsupport::Lit_fichier(depot + nom);
            testsupport::Ecrit_fichier(depot + "inode.tmp", octets);
            ASSERT_TRUE(QFile::remove(depot + nom));
            ASSERT_TRUE(QFile::rename(depot + "inode.tmp", depot + nom));
        }
    }
    // The night's rotation of FABR.DAT into the file of `jour`.
    void Tourne(Rotation rotation, const QDate& jour) {
        const QString date = depot + "FABR" + jour.toString(QStringLiteral("yyyyMMdd")) + ".DAT";
        if (!QFile::exists(depot + "FABR.DAT")) return;
        if (rotation == Rotation::Copie_minuit || rotation == Rotation::Copie_matin) {
            ASSERT_TRUE(QFile::copy(depot + "FABR.DAT", date));
            QFile f(depot + "FABR.DAT");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else {
            ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", date));
        }
        if (rotation == Rotation::Renommage_partage) Nouveaux_inodes();
    }

    int lots = 0;
    std::map<QString, double> faites;  // "code|yyyy-mm-dd": tonnes
};

struct Cas_rotation {
    Rotation rotation;
    bool retires;  // SUPPRESSION_FICHIERS_USINE
};

std::string Nom(const Cas_rotation& c) {
    static const char* const noms[] = {"CopieMinuit", "CopieMatin", "Renommage", "RenommageSurPartage"};
    return std::string(noms[int(c.rotation)]) + (c.retires ? "Retires" : "Gardes");
}
void PrintTo(const Cas_rotation& c, std::ostream* os) { *os << Nom(c); }

class Rotations : public Atelier, public ::testing::WithParamInterface<Cas_rotation> {};

}  // namespace

// A week of each scheme: batches made day and night (two of one formula, version and day each
// day, which only their batch numbers tell apart), the automatic run at 06:00, runs by hand at
// 14:00 and 23:30 on alternate days. Every batch is posted once, at its day; no line is held, no
// question asked, nothing told.
TEST_P(Rotations, UneSemaineOrdinairePosteChaqueLotUneFoisSansRienDemander) {
    const Rotation rotation = GetParam().rotation;
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = GetParam().retires;
    const bool partage = rotation == Rotation::Renommage_partage;
    const auto a = [](const QDate& jour, int h, int m) { return QDateTime(jour, QTime(h, m)); };
    const QDate premier(2026, 12, 14);
    for (int d = 0; d <= 7; ++d) {
        const QDate jour = premier.addDays(d);
        if (rotation != Rotation::Copie_matin) Tourne(rotation, jour.addDays(-1));
        if (d == 7) break;
        Fabrique(a(jour, 2, 0), "1234", 4000 + 100 * d);
        if (partage) Nouveaux_inodes();
        Passe(a(jour, 6, 0), true);
        if (rotation == Rotation::Copie_matin) Tourne(rotation, jour.addDays(-1));
        Fabrique(a(jour, 7, 0), "5678", 3000);
        Fabrique(a(jour, 10, 0), "1234", 4000);
        if (d % 2 == 0) {
            if (partage) Nouveaux_inodes();
            Passe(a(jour, 14, 0), false);
        }
        Fabrique(a(jour, 15, 0), "5678", 2500);
        if (d % 2 == 1) {
            if (partage) Nouveaux_inodes();
            Passe(a(jour, 23, 30), false);
        }
        Fabrique(a(jour, 23, 45), "1234", 3500);
    }
    const QDate fin = premier.addDays(7);
    if (partage) Nouveaux_inodes();
    Passe(a(fin, 6, 0), true);
    if (rotation == Rotation::Copie_matin) Tourne(rotation, fin.addDays(-1));
    Passe(a(fin, 9, 0), false);
    EXPECT_EQ(Postees(), Faites());
    EXPECT_TRUE(Memoire().filter(QRegularExpression("\\|[RE]\\|")).isEmpty()) << Memoire().join('\n').toStdString();
    // Left as they are, the files post nothing more.
    Passe(a(fin, 10, 0), false);
    EXPECT_EQ(Postees(), Faites());
}

std::string Nom_cas(const ::testing::TestParamInfo<Cas_rotation>& info) { return Nom(info.param); }

INSTANTIATE_TEST_SUITE_P(
    Schemas, Rotations,
    ::testing::Values(Cas_rotation{Rotation::Copie_minuit, false}, Cas_rotation{Rotation::Copie_minuit, true},
                      Cas_rotation{Rotation::Copie_matin, false}, Cas_rotation{Rotation::Copie_matin, true},
                      Cas_rotation{Rotation::Renommage, false}, Cas_rotation{Rotation::Renommage, true},
                      Cas_rotation{Rotation::Renommage_partage, false},
                      Cas_rotation{Rotation::Renommage_partage, true}),
    Nom_cas);

namespace {
class Rotation_lignes : public Atelier {};
}  // namespace

// Lines held for the user (a product unknown to the formulation system, a line posted then said
// other) that the night's rotation copies into the day's file: each stays held with its own reason
// and tonnage, shown once, never taken for a copy; posted by the user, posted once.
TEST_F(Rotation_lignes, UneLigneRetenueSuitSesOctetsDansLaCopieDuJour) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j12(2026, 12, 12), j13(2026, 12, 13);
    const QString a = Ligne(j12, "1234", 4000), u = Ligne(j12, "XYZ ", 4000), c = Ligne(j12, "5678", 3000);
    Depose("FABR.DAT", {a, u, c});
    platform::Fixe_horloge(QDateTime(j12, QTime(14, 0)));
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"2:XYZ:4.000"});
    // The factory corrects the 5678 batch's weight in its file: a question, as before.
    QString c2 = c;
    c2.replace(c2.size() - 9, 9, QStringLiteral("000350000"));
    Depose("FABR.DAT", {a, u, c2});
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), (QStringList{"2:XYZ:4.000", "11:5678:3.500"}));

    // Midnight: copied into the day's file, emptied, written on.
    ASSERT_TRUE(QFile::copy(depot + "FABR.DAT", depot + "FABR20261212.DAT"));
    Depose("FABR.DAT", {});
    Fabrique(QDateTime(j13, QTime(2, 0)), "1234", 2000);
    for (int fois = 0; fois < 2; ++fois) {
        platform::Fixe_horloge(QDateTime(j13, QTime(6, 0)));
        const Etat_retours etat =
            fois == 0 ? Recupere_auto(Issue_recuperation::Terminee) : Recupere(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), (QStringList{"2:XYZ:4.000", "11:5678:3.500"}));
        EXPECT_TRUE(etat.messages.filter("reprend").isEmpty()) << etat.messages.join('\n').toStdString();
        EXPECT_TRUE(etat.messages.filter("oubliée").isEmpty()) << etat.messages.join('\n').toStdString();
        EXPECT_TRUE(etat.messages.contains("Impossible de trouver la formule ORBEN de code usine XYZ"))
            << etat.messages.join('\n').toStdString();
        EXPECT_EQ(etat.messages
                      .filter("dit 3.5 tonnes où une ligne de mêmes code, version et jour a été intégrée "
                              "pour 3 tonnes")
                      .size(),
                  1)
            << etat.messages.join('\n').toStdString();
    }
    // The user gives the unknown product its formula and posts it; the other is a correction.
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    ASSERT_EQ(Genres(etat), (QStringList{"2:XYZ:4.000", "11:5678:3.500"}));
    etat.erreurs[0].formule = QStringLiteral("1234");
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|4", "1234|12|35|2026-12-12 00:00:00|4",
                                       "1234|12|35|2026-12-13 00:00:00|2", "5678|22|35|2026-12-12 00:00:00|3"}));
}

// A held line whose bytes are in no file any more (the factory took it out of its file) stays the
// user's, said at every retrieval as it was, with its tonnage, until he settles it: forgotten, a
// batch of a product not yet known would never be posted.
TEST_F(Rotation_lignes, UneLigneRetenueQuiNEstPlusDansAucunFichierEstDite) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j12(2026, 12, 12);
    const QString a = Ligne(j12, "1234", 4000), u = Ligne(j12, "XYZ ", 1500);
    Depose("FABR.DAT", {a, u});
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"2:XYZ:1.500"});
    Depose("FABR.DAT", {a});
    for (int fois = 0; fois < 2; ++fois) {
        const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"2:XYZ:1.500"});
        EXPECT_EQ(etat.messages, (QStringList{"Impossible de trouver la formule ORBEN de code usine XYZ",
                                              "   (version 2, fabriquée le 12/12/2026 pour 1.5 tonnes)"}));
    }
}

// A rotation that moves the day before's lines into their own file and keeps the new day's in
// FABR.DAT (the file rewritten): the lines that went are the lines read, posted or held as they
// were, not new ones, and a late batch of the day before written in FABR.DAT with the fields of
// one that went is a batch of its own, not a question.
TEST_F(Rotation_lignes, DesLignesPasseesDansUnAutreFichierNeSontNiNouvellesNiChangees) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j12(2026, 12, 12), j13(2026, 12, 13);
    const QString a = Ligne(j12, "1234", 4000), u = Ligne(j12, "XYZ ", 1000), c = Ligne(j13, "1234", 2000);
    Depose("FABR.DAT", {a, u, c});
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), QStringList{"2:XYZ:1.000"});
    Depose("FABR20261212.DAT", {a, u});
    Depose("FABR.DAT", {c, Ligne(j12, "1234", 3000)});
    for (int fois = 0; fois < 2; ++fois) {
        const Etat_retours etat =
            fois == 0 ? Recupere(Issue_recuperation::Terminee) : Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"2:XYZ:1.000"}) << etat.messages.join('\n').toStdString();
    }
    EXPECT_EQ(Postees(), (std::map<QString, double>{{"1234|2026-12-12", 7}, {"1234|2026-12-13", 2}}));
}

// WUP on a share, the factory's clock five minutes ahead of the server's: the day's file begun at
// the factory's 00:03 is stamped 23:58 the day before. Its day is decided when it is first found,
// the year nearest the workstation's date, and kept with the file: its lines are posted at their
// day, once, whatever its time says later.
TEST_F(Rotation_lignes, UnFichierWupGardeLeJourQuIlAvaitQuandIlAEteTrouve) {
    Ouvre("ALPHA");
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("WUP");
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("PROD*.TXT");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto date = [&](const QDateTime& quand) { Date_fichier(QStringLiteral("PROD1412.TXT"), quand); };
    Depose("PROD1412.TXT", {QStringLiteral("F1234      12"), Wup_detail("4")});
    date(QDateTime(QDate(2026, 12, 13), QTime(23, 58)));
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(0, 1)));
    Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-14 00:00:00|4"});
    Ajoute("PROD1412.TXT", platform::Encode_windows(Wup_detail("3")) + "\r\n");
    date(QDateTime(QDate(2026, 12, 14), QTime(17, 40)));
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(0, 1)));
    Recupere_auto(Issue_recuperation::Terminee);
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-14 00:00:00|3", "1234|12|35|2026-12-14 00:00:00|4"}));
    // Its time moved again, its bytes the same: nothing.
    date(QDateTime(QDate(2027, 2, 1), QTime(8, 0)));
    platform::Fixe_horloge(QDateTime(QDate(2027, 2, 1), QTime(9, 0)));
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages().size(), 2);
}

// Files taken away once read; the factory writes its whole day's file anew every quarter of an
// hour, sorted by product (under another name, then renamed). The file written after a run by hand
// repeats the lines of the one archived, plus a batch sorted before them: only that batch is
// posted, and the problem list says how many lines were known and how many new.
TEST_F(Rotation_lignes, UnFichierSousLeNomDUnFichierArchiveNePosteQueSesLignesNouvelles) {
    Ouvre("ALPHA");
    const QDate j14(2026, 12, 14);
    const QString a = Ligne(j14, "1234", 4000), b = Ligne(j14, "1234", 2500), c = Ligne(j14, "5678", 3000);
    const auto ecrit = [&](const QStringList& lignes) {
        ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + "FABR.TMP", lignes));
        QFile::remove(depot + "FABR.DAT");
        ASSERT_TRUE(QFile::rename(depot + "FABR.TMP", depot + "FABR.DAT"));
    };
    ecrit({a, c});
    platform::Fixe_horloge(QDateTime(j14, QTime(14, 0)));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_TRUE(Fichiers_de(depot).isEmpty());
    ecrit({b, a, c});
    platform::Fixe_horloge(QDateTime(j14, QTime(20, 0)));
    const Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(etat.messages,
              QStringList{"Le fichier FABR.DAT porte le nom d'un fichier déjà intégré et archivé le 14/12/2026 : "
                          "2 de ses lignes y étaient déjà (elles ne sont pas intégrées à nouveau), 1 ligne(s) "
                          "nouvelle(s)"});
    EXPECT_EQ(Postees(), Faites());
    EXPECT_TRUE(etat.erreurs.empty());
}

// A backup copy left beside its file, then a quantity corrected in the file: the line posted did not
// move (the copy held it before), so the corrected line is a question, as without the copy, never a
// second batch.
TEST_F(Rotation_lignes, UneCopieLaisseeACoteNeFaitPasDUneCorrectionUnAutreLot) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j12(2026, 12, 12);
    const QString a = Ligne(j12, "1234", 4000), c = Ligne(j12, "5678", 3000);
    Depose("FABR.DAT", {a, c});
    Recupere(Issue_recuperation::Terminee);
    ASSERT_TRUE(QFile::copy(depot + "FABR.DAT", depot + "FABR_SAUV.DAT"));
    Recupere(Issue_recuperation::Rien);
    QString c2 = c;
    c2.replace(c2.size() - 9, 9, QStringLiteral("000350000"));
    Depose("FABR.DAT", {a, c2});
    for (int fois = 0; fois < 2; ++fois) {
        const Etat_retours etat =
            fois == 0 ? Recupere(Issue_recuperation::Terminee) : Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), QStringList{"11:5678:3.500"});
    }
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|4", "5678|22|35|2026-12-12 00:00:00|3"}));
}

// Numbered rotations as log rotation makes them, each night, files kept: FABR.DAT copied over
// FABR.1.DAT then emptied (one copy kept), or FABR.1.DAT renamed FABR.2.DAT, then FABR.DAT copied
// to FABR.1.DAT and emptied. Each batch is posted once; nothing is held, nothing asked.
TEST_F(Rotation_lignes, UneRotationNumeroteeParCopiePosteChaqueLotUneFois) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("FABR*");
    for (const bool deux : {false, true}) {
        SCOPED_TRACE(deux ? "FABR.DAT.1 puis FABR.DAT.2" : "FABR.DAT.1 seul");
        Repart_de_rien();
        faites.clear();
        const auto rien_demande = [&](const Etat_retours& etat) {
            EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
            EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
        };
        for (int d = 0; d < 5; ++d) {
            const QDate jour = QDate(2026, 12, 14).addDays(d);
            // The night's rotation.
            if (QFile::exists(depot + "FABR.DAT")) {
                if (deux) {
                    QFile::remove(depot + "FABR.DAT.2");
                    if (QFile::exists(depot + "FABR.DAT.1")) {
                        ASSERT_TRUE(QFile::rename(depot + "FABR.DAT.1", depot + "FABR.DAT.2"));
                    }
                }
                testsupport::Ecrit_fichier(depot + "FABR.DAT.1", testsupport::Lit_fichier(depot + "FABR.DAT"));
                testsupport::Ecrit_fichier(depot + "FABR.DAT", QByteArray());
            }
            Fabrique(QDateTime(jour, QTime(2, 0)), "1234", 4000);
            platform::Fixe_horloge(QDateTime(jour, QTime(6, 0)));
            rien_demande(Recupere_auto(Issue_recuperation::Terminee));
            Fabrique(QDateTime(jour, QTime(10, 0)), "1234", 4000);
            platform::Fixe_horloge(QDateTime(jour, QTime(14, 0)));
            rien_demande(Recupere(Issue_recuperation::Terminee));
            Fabrique(QDateTime(jour, QTime(22, 0)), "5678", 3000);
        }
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 19), QTime(9, 0)));
        rien_demande(Recupere(Issue_recuperation::Terminee));
        rien_demande(Recupere(Issue_recuperation::Rien));
        EXPECT_EQ(Postees(), Faites());
    }
}

// A WUP file read by a version that kept no day with its files, left in its folder nine months: its
// name's day in the year nearest to today is next year's, yet it is the file read, of the day it
// was read as; a detail added to it is posted alone, at that day.
TEST_F(Rotation_lignes, UnFichierWupLuAvantQueSonJourSoitGardeLeGarde) {
    Ouvre("ALPHA");
    factories::usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("WUP");
    factories::usine.NOM_FICHIER_RECUP_USINE = QStringLiteral("PROD*.TXT");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const auto date = [&](const QDateTime& quand) { Date_fichier(QStringLiteral("PROD1503.TXT"), quand); };
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
    Depose("PROD1503.TXT", {QStringLiteral("F1234      12"), Wup_detail("2")});
    date(QDateTime(QDate(2026, 3, 15), QTime(18, 0)));
    Recupere(Issue_recuperation::Terminee);
    EXPECT_EQ(foundation::base_usines->Execute(QStringLiteral("UPDATE FICHIERS_RECUP_USINE SET JOUR = NULL")), 1);
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    Recupere(Issue_recuperation::Rien);
    Ajoute("PROD1503.TXT", platform::Encode_windows(Wup_detail("1.5")) + "\r\n");
    date(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    Recupere(Issue_recuperation::Terminee);
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-03-15 00:00:00|1.5", "1234|12|35|2026-03-15 00:00:00|2"}));
}

// The question answered, then the night's rotations: a line said to be a correction is asked about
// once; the rotations that follow move it with its file, and nothing is asked again nor posted
// twice. A file that repeats another's first line and goes on otherwise has that line noted as the
// one read, never asked about.
TEST_F(Rotation_lignes, LesReponsesDeLUtilisateurSuiventLesRotations) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j13(2026, 12, 13);
    const QString a = Ligne(j13, "1234", 4000), b = Ligne(j13, "5678", 3000);
    Depose("FABR.DAT", {a, b});
    platform::Fixe_horloge(QDateTime(j13, QTime(14, 0)));
    Recupere(Issue_recuperation::Terminee);
    // A file that repeats FABR.DAT's first line and goes on otherwise; FABR.DAT's second line
    // corrected in place.
    Depose("FABR_BIS.DAT", {a, Ligne(j13, "1234", 2000)});
    QString b2 = b;
    b2.replace(b2.size() - 9, 9, QStringLiteral("000320000"));
    Depose("FABR.DAT", {a, b2});
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    ASSERT_EQ(Genres(etat), QStringList{"11:5678:3.200"});
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    const std::map<QString, double> postees = Postees();
    // Three nights of rotation by copy, a batch a day.
    for (int d = 1; d <= 3; ++d) {
        const QDate jour = j13.addDays(d);
        ASSERT_TRUE(QFile::copy(depot + "FABR.DAT", depot + "FABR" + jour.addDays(-1).toString("yyyyMMdd") + ".DAT"));
        Depose("FABR.DAT", {});
        Fabrique(QDateTime(jour, QTime(2, 0)), "1234", 1000 * d);
        platform::Fixe_horloge(QDateTime(jour, QTime(6, 0)));
        const Etat_retours nuit = Recupere_auto(Issue_recuperation::Terminee);
        EXPECT_TRUE(nuit.erreurs.empty()) << Genres(nuit).join(' ').toStdString();
        EXPECT_TRUE(nuit.messages.isEmpty()) << nuit.messages.join('\n').toStdString();
    }
    Recupere(Issue_recuperation::Rien);
    std::map<QString, double> attendues = postees;
    attendues["1234|2026-12-14"] += 1;
    attendues["1234|2026-12-15"] += 2;
    attendues["1234|2026-12-16"] += 3;
    EXPECT_EQ(Postees(), attendues);
}

namespace {

// How the factory keeps FABR.DAT besides the dated copy its IT takes each night.
enum class Tenue {
    Glissante,  // a rolling week: written again whole each night, its oldest day dropped
    Triee,      // sorted by product: a batch finished late is written where it sorts, before others
};

class Instantanes : public Atelier, public ::testing::WithParamInterface<Tenue> {
protected:
    // FABR.DAT written again whole (under another name, then renamed, as the factory's system does).
    void Ecrit(const QStringList& lignes) {
        ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + "FABR.TMP", lignes));
        QFile::remove(depot + "FABR.DAT");
        ASSERT_TRUE(QFile::rename(depot + "FABR.TMP", depot + "FABR.DAT"));
    }
    // The night's copy of FABR.DAT by the IT, to a name the mask also matches.
    void Copie_du_soir(const QDate& jour) {
        ASSERT_TRUE(QFile::copy(depot + "FABR.DAT", depot + "FABR" + jour.toString("yyyyMMdd") + ".DAT"));
    }
    // A run on an ordinary day: nothing held, nothing told, nothing asked.
    void Ordinaire(bool automatique) {
        const Etat_retours etat =
            automatique ? Recupere_auto(Issue_recuperation::Terminee) : Recupere(Issue_recuperation::Terminee);
        EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
        EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
        EXPECT_TRUE(Messages::Textes().filter("?").isEmpty()) << Messages::Textes().join('|').toStdString();
    }
};

std::string Nom_tenue(const ::testing::TestParamInfo<Tenue>& info) {
    return info.param == Tenue::Glissante ? "SemaineGlissante" : "FichierTrie";
}

}  // namespace

// A file kept whole in the drop folder and written again each night (a rolling week, or sorted by
// product), with a dated copy of it that IT takes each night under a name the mask also matches:
// the copy is a copy, the file the file, each batch posted once, at its day, nothing asked.
TEST_P(Instantanes, UnFichierReecritEtSaCopieDateeNePostentQueLeNouveau) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const bool glissante = GetParam() == Tenue::Glissante;
    // The batches of the file by day, as it keeps them.
    std::map<QDate, QStringList> jours;
    const auto fichier = [&] {
        QStringList lignes;
        for (const auto& [jour, l] : jours) lignes += l;
        if (!glissante)
            std::sort(lignes.begin(), lignes.end(), [](const QString& a, const QString& b) {
                return a.mid(7, 4) != b.mid(7, 4) ? a.mid(7, 4) < b.mid(7, 4) : a.mid(14) > b.mid(14);
            });
        return lignes;
    };
    const QDate premier(2026, 12, 10);
    for (int d = 0; d < 5; ++d) {
        const QDate jour = premier.addDays(d);
        SCOPED_TRACE(jour.toString().toStdString());
        platform::Fixe_horloge(QDateTime(jour, QTime(8, 0)));
        jours[jour] << Ligne(jour, "1234", 3000 + 100 * d) << Ligne(jour, "5678", 2000);
        Ecrit(fichier());
        platform::Fixe_horloge(QDateTime(jour, QTime(9, 0)));
        Ordinaire(false);
        platform::Fixe_horloge(QDateTime(jour, QTime(22, 0)));
        jours[jour] << Ligne(jour, "1234", 1000 + 10 * d);
        Ecrit(fichier());
        Ordinaire(false);
        // A late batch, written where it sorts, after the night's copy.
        platform::Fixe_horloge(QDateTime(jour, QTime(23, 59)));
        Copie_du_soir(jour);
        jours[jour] << Ligne(jour, "1234", 500 + 10 * d);
        if (glissante && jours.size() > 2) jours.erase(jours.begin());
        Ecrit(fichier());
        platform::Fixe_horloge(QDateTime(jour.addDays(1), QTime(6, 0)));
        Ordinaire(true);
        EXPECT_EQ(Postees(), Faites());
    }
    Recupere(Issue_recuperation::Rien);
    EXPECT_EQ(Postees(), Faites());
}

INSTANTIATE_TEST_SUITE_P(Tenues, Instantanes, ::testing::Values(Tenue::Glissante, Tenue::Triee), Nom_tenue);

namespace {

// What the factory's script does with FABR.DAT at midnight, the next batch beginning a new FABR.DAT.
enum class Depart {
    Deplace,        // moved into the factory's own archive folder, outside the drop folder
    Renomme_hors,   // renamed to a name the mask does not match
    Copie_et_vide,  // copied outside the drop folder, then emptied
};

class Departs : public Atelier, public ::testing::WithParamInterface<Depart> {
protected:
    void Minuit(const QDate& jour) {
        const QString dehors = testsupport::Chemin("usine_archives/");
        QDir().mkpath(dehors);
        const QString date = jour.toString("yyyyMMdd");
        switch (GetParam()) {
            case Depart::Deplace:
                ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", dehors + "FABR" + date + ".DAT"));
                break;
            case Depart::Renomme_hors:
                ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + "FABR.DAT." + date));
                break;
            case Depart::Copie_et_vide:
                ASSERT_TRUE(QFile::copy(depot + "FABR.DAT", dehors + "FABR" + date + ".DAT"));
                Depose("FABR.DAT", {});
                break;
        }
    }
};

std::string Nom_depart(const ::testing::TestParamInfo<Depart>& info) {
    static const char* const noms[] = {"DeplaceHorsDuDepot", "RenommeHorsDuMasque", "CopieHorsDuDepotPuisVide"};
    return noms[int(info.param)];
}

}  // namespace

// Lines held for the user (a return booked as a negative quantity, a product the formulation system
// does not know yet) in FABR.DAT, which the factory's script takes away at midnight, the next batch
// beginning a new FABR.DAT: they stay held, shown by every run, never said forgotten, until the user
// settles them; posted by him, they are posted once and never shown again.
TEST_P(Departs, LesLignesRetenuesRestentALUtilisateurQuandLeFichierPart) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j12(2026, 12, 12), j13(2026, 12, 13);
    Fabrique(QDateTime(j12, QTime(10, 0)), "1234", 4000);
    Fabrique(QDateTime(j12, QTime(11, 0)), "1234", -850);
    Fabrique(QDateTime(j12, QTime(12, 0)), "XYZ ", 1500);
    platform::Fixe_horloge(QDateTime(j12, QTime(14, 0)));
    EXPECT_EQ(Genres(Recupere(Issue_recuperation::Terminee)), (QStringList{"2:XYZ:1.500", "9:1234:-0.850"}));
    Minuit(j12);
    Fabrique(QDateTime(j13, QTime(0, 30)), "5678", 3000);
    for (int fois = 0; fois < 3; ++fois) {
        platform::Fixe_horloge(QDateTime(j13, QTime(6 + fois, 0)));
        const Etat_retours etat =
            fois == 0 ? Recupere_auto(Issue_recuperation::Terminee)
                      : Recupere(fois == 1 ? Issue_recuperation::Terminee : Issue_recuperation::Terminee);
        EXPECT_EQ(Genres(etat), (QStringList{"2:XYZ:1.500", "9:1234:-0.850"}));
        EXPECT_TRUE(etat.messages.filter("oubliée").isEmpty()) << etat.messages.join('\n').toStdString();
    }
    // The user gives the unknown product its formula and posts both.
    Etat_retours etat = Recupere(Issue_recuperation::Terminee);
    ASSERT_EQ(Genres(etat), (QStringList{"2:XYZ:1.500", "9:1234:-0.850"}));
    etat.erreurs[0].formule = QStringLiteral("1234");
    Coche_toutes(etat.erreurs, true);
    Messages::Efface();
    Messages::Repondre({Reponse::Ok, Reponse::Non});
    Reprend_lignes_cochees(etat, {});
    EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-12 00:00:00|-0.85", "1234|12|35|2026-12-12 00:00:00|1.5",
                                       "1234|12|35|2026-12-12 00:00:00|4", "5678|22|35|2026-12-13 00:00:00|3"}));
}

// A batch begun before midnight, dated the day before, written after the factory's script took
// FABR.DAT away, into the new FABR.DAT: another batch of that formula and day was posted at 22:00
// under another batch number. The file that went, went whole: the new file's lines are new batches.
// The automatic run posts it, nothing asked. The batch of 23:00, written into FABR.DAT after the
// last run and gone with it before any other, no retrieval can read: the user is told which file
// left the folder, and since when what was written into it is unread.
TEST_P(Departs, UnLotAChevalSurMinuitEstIntegreEtLeFichierPartiEstDit) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j12(2026, 12, 12), j13(2026, 12, 13);
    Fabrique(QDateTime(j12, QTime(20, 0)), "5678", 2000);
    Fabrique(QDateTime(j12, QTime(21, 55)), "1234", 3000);
    platform::Fixe_horloge(QDateTime(j12, QTime(22, 0)));
    Recupere(Issue_recuperation::Terminee);
    Fabrique(QDateTime(j12, QTime(23, 0)), "5678", 1000);
    Minuit(j12);
    // Begun at 23:56, dated the 12th.
    platform::Fixe_horloge(QDateTime(j13, QTime(0, 4)));
    Ajoute("FABR.DAT", platform::Encode_windows(Ligne(j12, "1234", 3000)) + "\r\n");
    Fabrique(QDateTime(j13, QTime(2, 0)), "5678", 2500);
    platform::Fixe_horloge(QDateTime(j13, QTime(6, 0)));
    Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
    EXPECT_TRUE(etat.erreurs.empty()) << Genres(etat).join(' ').toStdString();
    EXPECT_EQ(etat.messages, QStringList{"Le fichier FABR.DAT, tel qu'il a été lu le 12/12/2026 à 22:00, a été "
                                         "remplacé dans " +
                                         depot +
                                         " par un autre fichier : ce que l'usine y aurait "
                                         "écrit après n'a pu être récupéré"});
    // Told once.
    etat = Recupere(Issue_recuperation::Rien);
    EXPECT_TRUE(etat.messages.isEmpty()) << etat.messages.join('\n').toStdString();
    faites["5678|2026-12-12"] -= 1;
    EXPECT_EQ(Postees(), Faites());
}

INSTANTIATE_TEST_SUITE_P(Scripts, Departs,
                         ::testing::Values(Depart::Deplace, Depart::Renomme_hors, Depart::Copie_et_vide), Nom_depart);

// A line whose posting was cut short (the workstation stopped dead after the formulation system's
// commit, before it noted anything, its file's row still as an earlier run left it: empty, or its
// only line then still being written), then the night's rotation renames the file, or copies it then
// empties it, and the factory writes on: the renamed file or the copy is that file, found by the
// lines it holds; the line stays held for the user to check, never posted again by itself.
TEST_F(Rotation_lignes, UneLigneInterrompueSuitSonFichierTourneSansSaDerniereLecture) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    for (const bool copie : {false, true}) {
        SCOPED_TRACE(copie ? "copié puis vidé, lu vide" : "renommé, lu avec sa seule ligne en cours");
        Repart_de_rien();
        faites.clear();
        const QDate j13(2026, 12, 13), j14(2026, 12, 14);
        const QString a = Ligne(j13, "1234", 4000);
        platform::Fixe_horloge(QDateTime(j13, QTime(6, 0)));
        ASSERT_TRUE(
            platform::Ecrit_fichier_octets(depot + "FABR.DAT", copie ? QByteArray() : platform::Encode_windows(a)));
        Recupere(Issue_recuperation::Rien);
        if (copie) {
            platform::Fixe_horloge(QDateTime(j13, QTime(6, 5)));
            Ajoute("FABR.DAT", platform::Encode_windows(a) + "\r\n");
        }
        // Read later, its posting cut short; nothing noted of the file either.
        platform::Fixe_horloge(QDateTime(j13, QTime(6, 20)));
        foundation::base_usines->Execute(
            QStringLiteral("CREATE TRIGGER ARRET_FICHIER BEFORE INSERT ON FICHIERS_RECUP_USINE BEGIN SELECT "
                           "RAISE(ABORT, 'arrêt'); END"));
        Recupere_coupee();
        foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER ARRET_FICHIER"));
        ASSERT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-13 00:00:00|4"});
        // The day's next batch, then midnight.
        platform::Fixe_horloge(QDateTime(j13, QTime(15, 0)));
        Ajoute("FABR.DAT",
               QByteArray(copie ? "" : "\r\n") + platform::Encode_windows(Ligne(j13, "5678", 2000)) + "\r\n");
        if (copie) {
            ASSERT_TRUE(QFile::copy(depot + "FABR.DAT", depot + "FABR20261213.DAT"));
            Depose("FABR.DAT", {});
        } else {
            ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + "FABR20261213.DAT"));
        }
        Fabrique(QDateTime(j14, QTime(2, 0)), "5678", 3000);
        for (int fois = 0; fois < 2; ++fois) {
            platform::Fixe_horloge(QDateTime(j14, QTime(6 + fois, 0)));
            const Etat_retours etat =
                fois == 0 ? Recupere_auto(Issue_recuperation::Terminee) : Recupere(Issue_recuperation::Terminee);
            EXPECT_EQ(Genres(etat), QStringList{"10:1234:4.000"});
        }
        EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-13 00:00:00|4", "5678|22|35|2026-12-13 00:00:00|2",
                                           "5678|22|35|2026-12-14 00:00:00|3"}));
    }
}

// A workstation stopped dead while it posted the lines of a FABR.DAT the memory had no row of yet
// (begun after the night's rename of the one before, which that same run followed): its lines are
// claimed "being posted", nothing is noted of the file. Stopped after the formulation system's commit
// or before it, then the next night's rename: the renamed file is that file, found by the lines
// claimed in it. The line is held once for the user to check, never posted again by itself, and
// once he has said whether its tonnage is in ORBEN nothing is left to ask nor post.
TEST_F(Rotation_lignes, UnArretPuisLeRenommageNePostentRienDeuxFois) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    for (const bool valide : {true, false}) {
        SCOPED_TRACE(valide ? "arrêté après la validation d'ORBEN" : "arrêté avant la validation d'ORBEN");
        Repart_de_rien();
        faites.clear();
        const QDate j12(2026, 12, 12), j13(2026, 12, 13), j14(2026, 12, 14);
        Fabrique(QDateTime(j12, QTime(10, 0)), "5678", 2000);
        platform::Fixe_horloge(QDateTime(j12, QTime(14, 0)));
        Recupere(Issue_recuperation::Terminee);
        ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + "FABR20261212.DAT"));
        Fabrique(QDateTime(j13, QTime(8, 0)), "1234", 4000);
        // The run that reads it is stopped: nothing of the files is noted, the line stays claimed.
        platform::Fixe_horloge(QDateTime(j13, QTime(9, 0)));
        auto usines = foundation::base_usines;
        usines->Execute(
            QStringLiteral("CREATE TRIGGER ARRET_FICHIER BEFORE INSERT ON FICHIERS_RECUP_USINE BEGIN "
                           "SELECT RAISE(ABORT, 'arrêt'); END"));
        usines->Execute(
            QStringLiteral("CREATE TRIGGER ARRET_LIGNE BEFORE UPDATE ON LIGNES_RECUP_USINE WHEN NEW.ETAT "
                           "<> OLD.ETAT BEGIN SELECT RAISE(ABORT, 'arrêt'); END"));
        if (!valide)
            Formulation()->Execute(QStringLiteral(
                "CREATE TRIGGER ARRET_TONNAGE BEFORE INSERT ON ST_PFO_TON BEGIN SELECT RAISE(ABORT, 'arrêt'); END"));
        Recupere(Issue_recuperation::Terminee);
        usines->Execute(QStringLiteral("DROP TRIGGER ARRET_FICHIER"));
        usines->Execute(QStringLiteral("DROP TRIGGER ARRET_LIGNE"));
        if (!valide) Formulation()->Execute(QStringLiteral("DROP TRIGGER ARRET_TONNAGE"));
        const QStringList avant{"5678|22|35|2026-12-12 00:00:00|2"};
        ASSERT_EQ(Tonnages(), valide ? QStringList{"1234|12|35|2026-12-13 00:00:00|4"} + avant : avant);
        ASSERT_EQ(Memoire().filter("|E|").size(), 1) << Memoire().join('\n').toStdString();
        // The night's rename; the factory writes nothing before the first run, then writes on.
        ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", depot + "FABR20261213.DAT"));
        for (int fois = 0; fois < 3; ++fois) {
            if (fois == 1) Fabrique(QDateTime(j14, QTime(6, 30)), "5678", 3000);
            platform::Fixe_horloge(QDateTime(j14, QTime(6 + fois, 0)));
            const Etat_retours etat =
                fois == 0 ? Recupere_auto(Issue_recuperation::Terminee) : Recupere(Issue_recuperation::Terminee);
            EXPECT_EQ(Genres(etat), QStringList{"10:1234:4.000"});
        }
        Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        ASSERT_EQ(Genres(etat), QStringList{"10:1234:4.000"});
        Coche_toutes(etat.erreurs, true);
        Messages::Efface();
        Messages::Repondre({valide ? Reponse::Oui : Reponse::Non, Reponse::Ok, Reponse::Non});
        Reprend_lignes_cochees(etat, {});
        EXPECT_TRUE(etat.erreurs.empty()) << Messages::Textes().join('|').toStdString();
        for (int fois = 0; fois < 2; ++fois) {
            EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
            EXPECT_TRUE(Recupere_auto(Issue_recuperation::Rien).erreurs.empty());
        }
        EXPECT_EQ(Postees(), Faites());
        EXPECT_TRUE(Memoire().filter(QRegularExpression("\\|[RE]\\|")).isEmpty()) << Memoire().join('\n').toStdString();
    }
}

// A run stopped once it had claimed a batch, then IT moves the file out of the folder at night and
// the factory begins a new one with a batch alike byte for byte (no number of its own): the new
// line is not taken for the claimed one it looks like; each waits for the user, told why, and each
// batch ends posted once.
TEST_F(Rotation_lignes, UnLotPareilAUnLotInterrompuDansLeFichierSuivantNEstPasConfondu) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDir ailleurs(QDir(depot).filePath(QStringLiteral("../sortis")));
    ASSERT_TRUE(QDir().mkpath(ailleurs.path()));
    for (const bool valide : {true, false}) {
        SCOPED_TRACE(valide ? "arrêté après la validation d'ORBEN" : "arrêté avant la validation d'ORBEN");
        Repart_de_rien();
        faites.clear();
        const QDate j12(2026, 12, 12), j13(2026, 12, 13);
        const auto ecrit = [&](const QDateTime& quand, const QDate& jour, const char* code, int kilos) {
            platform::Fixe_horloge(quand);
            Ajoute("FABR.DAT", platform::Encode_windows(Ligne(jour, code, kilos, false)) + "\r\n");
        };
        ecrit(QDateTime(j12, QTime(10, 0)), j12, "1234", 4000);
        platform::Fixe_horloge(QDateTime(j12, QTime(11, 0)));
        Recupere(Issue_recuperation::Terminee);
        ecrit(QDateTime(j12, QTime(12, 0)), j12, "5678", 3000);
        platform::Fixe_horloge(QDateTime(j12, QTime(13, 0)));
        auto usines = foundation::base_usines;
        usines->Execute(
            QStringLiteral("CREATE TRIGGER ARRET_FICHIER BEFORE INSERT ON FICHIERS_RECUP_USINE BEGIN "
                           "SELECT RAISE(ABORT, 'arrêt'); END"));
        usines->Execute(
            QStringLiteral("CREATE TRIGGER ARRET_LIGNE BEFORE UPDATE ON LIGNES_RECUP_USINE WHEN NEW.ETAT "
                           "<> OLD.ETAT BEGIN SELECT RAISE(ABORT, 'arrêt'); END"));
        if (!valide)
            Formulation()->Execute(QStringLiteral(
                "CREATE TRIGGER ARRET_TONNAGE BEFORE INSERT ON ST_PFO_TON BEGIN SELECT RAISE(ABORT, 'arrêt'); END"));
        Recupere(Issue_recuperation::Terminee);
        usines->Execute(QStringLiteral("DROP TRIGGER ARRET_FICHIER"));
        usines->Execute(QStringLiteral("DROP TRIGGER ARRET_LIGNE"));
        if (!valide) Formulation()->Execute(QStringLiteral("DROP TRIGGER ARRET_TONNAGE"));
        ASSERT_EQ(Memoire().filter("|E|").size(), 1) << Memoire().join('\n').toStdString();
        // Midnight: the file leaves the folder; a batch alike the claimed one, begun before midnight,
        // starts the next file, then the night's batch.
        QFile::remove(ailleurs.filePath(QStringLiteral("FABR.DAT")));
        ASSERT_TRUE(QFile::rename(depot + "FABR.DAT", ailleurs.filePath(QStringLiteral("FABR.DAT"))));
        ecrit(QDateTime(j13, QTime(0, 10)), j12, "5678", 3000);
        ecrit(QDateTime(j13, QTime(2, 0)), j13, "1234", 4000);
        platform::Fixe_horloge(QDateTime(j13, QTime(6, 0)));
        Etat_retours etat = Recupere_auto(Issue_recuperation::Terminee);
        QStringList genres = Genres(etat);
        genres.sort();
        ASSERT_EQ(genres, (QStringList{"10:5678:3.000", "11:5678:3.000"})) << etat.messages.join('\n').toStdString();
        EXPECT_EQ(etat.messages.filter("dont l'intégration a été interrompue").size(), 1)
            << etat.messages.join('\n').toStdString();
        // The user settles each: the claimed batch's tonnage is in ORBEN as it was committed there;
        // the new line is another batch.
        for (const Genre_erreur genre : {Genre_erreur::Integration_interrompue, Genre_erreur::Douteuse}) {
            etat = Recupere(Issue_recuperation::Terminee);
            for (Ligne_erreur& e : etat.erreurs) e.coche = e.genre == genre ? QStringLiteral("X") : QString();
            Messages::Efface();
            const bool oui = genre == Genre_erreur::Integration_interrompue && valide;
            Messages::Repondre({oui ? Reponse::Oui : Reponse::Non, Reponse::Ok, Reponse::Non});
            Reprend_lignes_cochees(etat, {});
        }
        EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
        EXPECT_EQ(Postees(), Faites());
        EXPECT_TRUE(Memoire().filter(QRegularExpression("\\|[RE]\\|")).isEmpty()) << Memoire().join('\n').toStdString();
    }
}

// Copied then emptied at midnight, FABR.DAT held batches alike byte for byte (no number of their
// own), none of them read yet; a batch alike one of them, begun before midnight, is the first line
// of the emptied FABR.DAT. The copy's line and the new line are two batches: each is posted, or the
// new one waits for the user, never taken for the other. Alike the copy's last line, or its first
// (FABR.DAT then holds the copy's first line alone).
TEST_F(Rotation_lignes, UnLotPareilAUnLotDeLaCopieDansLeFichierVideEstUnAutreLot) {
    Ouvre("ALPHA");
    factories::usine.SUPPRESSION_FICHIERS_USINE = false;
    const QDate j11(2026, 12, 11), j12(2026, 12, 12), j13(2026, 12, 13);
    const auto ecrit = [&](const QDateTime& quand, const char* code, int kilos) {
        platform::Fixe_horloge(quand);
        Ajoute("FABR.DAT", platform::Encode_windows(Ligne(quand.addSecs(-3600).date(), code, kilos, false)) + "\r\n");
    };
    for (const bool premiere : {false, true}) {
        SCOPED_TRACE(premiere ? "pareil à la première ligne de la copie" : "pareil à la dernière ligne de la copie");
        Repart_de_rien();
        faites.clear();
        ecrit(QDateTime(j11, QTime(10, 0)), "1234", 4000);
        platform::Fixe_horloge(QDateTime(j11, QTime(12, 0)));
        Recupere(Issue_recuperation::Terminee);
        ecrit(QDateTime(j11, QTime(13, 0)), "1234", 4000);
        platform::Fixe_horloge(QDateTime(j11, QTime(23, 56)));
        Tourne(Rotation::Copie_minuit, j11);
        // The day's first run finds FABR.DAT empty; the day's batches all come after it.
        platform::Fixe_horloge(QDateTime(j12, QTime(12, 55)));
        Recupere(Issue_recuperation::Terminee);
        if (premiere) ecrit(QDateTime(j12, QTime(13, 0)), "5678", 3000);
        ecrit(QDateTime(j12, QTime(13, 41)), "1234", 4000);
        ecrit(QDateTime(j12, QTime(15, 9)), "1234", 4000);
        if (!premiere) ecrit(QDateTime(j12, QTime(22, 0)), "5678", 3000);
        platform::Fixe_horloge(QDateTime(j12, QTime(23, 56)));
        Tourne(Rotation::Copie_minuit, j12);
        ecrit(QDateTime(j13, QTime(0, 5)), "5678", 3000);
        platform::Fixe_horloge(QDateTime(j13, QTime(0, 29)));
        Etat_retours etat = Recupere(Issue_recuperation::Terminee);
        // A line waiting for the user is another batch.
        if (!etat.erreurs.empty()) {
            ASSERT_EQ(Genres(etat), QStringList{"11:5678:3.000"}) << etat.messages.join('\n').toStdString();
            Coche_toutes(etat.erreurs, true);
            Messages::Efface();
            Messages::Repondre({Reponse::Non, Reponse::Ok, Reponse::Non});
            Reprend_lignes_cochees(etat, {});
        }
        EXPECT_TRUE(Recupere(Issue_recuperation::Rien).erreurs.empty());
        EXPECT_EQ(Postees(), Faites());
    }
}
