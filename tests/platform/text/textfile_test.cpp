#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "common/child_program.h"
#include "common/file_systems.h"
#include "common/group_accounts.h"
#include "common/testsupport.h"
#include "platform/text/textfile.h"

TEST(FichierTexte, Windows1252EtCrLf) {
    const QString chemin = testsupport::Chemin("f.txt");
    ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, {QStringLiteral("é€"), QStringLiteral("b")}));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("\xe9\x80\r\nb\r\n"));
    EXPECT_EQ(*platform::Lit_lignes_windows(chemin), (QStringList{QStringLiteral("é€"), QStringLiteral("b")}));
}

TEST(FichierTexte, CodageWindows1252) {
    // ASCII alone is copied; any other character goes through the code page.
    EXPECT_EQ(platform::Encode_windows(QStringLiteral("FAB 12.500\t|")), QByteArray("FAB 12.500\t|"));
    EXPECT_EQ(platform::Encode_windows(QStringLiteral("a€b é")), QByteArray("a\x80"
                                                                            "b \xe9"));
    EXPECT_EQ(platform::Encode_windows(QString()), QByteArray());
    EXPECT_EQ(platform::Encode_windows(QStringLiteral("x\u0153y")), QByteArray("x\x9cy"));
    // A character the code page lacks is "?" (one per character, as Windows writes it), never the
    // substitute Ctrl-Z, which ends a text file for many a reader.
    EXPECT_EQ(platform::Encode_windows(QStringLiteral("\u0142a\U0001F600b\u4e2d")), QByteArray("?a?b?"));
    // Texts of every length up to 20, each with one character of each kind at each place: runs of
    // Latin-1 are copied by eight and ASCII by four, what follows them goes through the code page,
    // and the runs start again after it.
    for (const QString& autre : {QStringLiteral("\u00e9"), QStringLiteral("\u20ac"), QStringLiteral("\u0142"),
                                 QStringLiteral("\U0001F600"), QStringLiteral("\u0080"), QStringLiteral("\u009f"),
                                 QStringLiteral("\u00a0"), QStringLiteral("\u00ff"), QStringLiteral("\u0100")}) {
        const QByteArray code = platform::Encode_windows(autre);
        for (int longueur = 0; longueur <= 20; ++longueur)
            for (int place = 0; place <= longueur; ++place) {
                const QString avant = QString(place, QLatin1Char('a')),
                              apres = QString(longueur - place, QLatin1Char('z'));
                EXPECT_EQ(platform::Encode_windows(avant + autre + apres),
                          QByteArray(place, 'a') + code + QByteArray(longueur - place, 'z'))
                    << longueur << " " << place;
            }
    }
    // Two such characters apart in a longer text, Latin-1 runs between them.
    EXPECT_EQ(platform::Encode_windows(QStringLiteral("Blé tendre \u0152uf 5\u20ac — ÿÿÿÿÿÿÿÿ \U0001F600 fin.")),
              QByteArray("Bl\xe9 tendre \x8cuf 5\x80 \x97 \xff\xff\xff\xff\xff\xff\xff\xff ? fin."));
    // Every byte reads back and is written again the same.
    QByteArray tous;
    for (int o = 0; o < 256; ++o) tous += char(o);
    EXPECT_EQ(platform::Encode_windows(platform::Decode_windows(tous)), tous);
    // Read as the system's converter reads them, the five undefined bytes included.
    QStringDecoder systeme("windows-1252");
    const QString attendu = systeme.decode(tous + tous);
    EXPECT_EQ(platform::Decode_windows(tous + tous), attendu);
}

TEST(FichierTexte, RechercheSansCasse) {
    testsupport::Ecrit_fichier(testsupport::Chemin("PIRANDEL.ERR"), "x");
    EXPECT_EQ(platform::Chemin_sans_casse(testsupport::Dossier_test(), QStringLiteral("Pirandel.err")),
              testsupport::Chemin("PIRANDEL.ERR"));
    EXPECT_EQ(platform::Chemin_sans_casse(testsupport::Dossier_test(), QStringLiteral("Absent.txt")),
              testsupport::Chemin("Absent.txt"));
}

TEST(FichierTexte, AjoutSansSuivreUnLienSymbolique) {
    const QString chemin = testsupport::Chemin("journal.txt");
    ASSERT_TRUE(platform::Ajoute_lignes_windows(chemin, {QStringLiteral("un")}));
    ASSERT_TRUE(platform::Ajoute_lignes_windows(chemin, {QStringLiteral("deux")}));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("un\r\ndeux\r\n"));

    // A link planted under the file's name is refused: its target is neither written nor created.
    const QString cible = testsupport::Chemin("cible.txt");
    testsupport::Ecrit_fichier(cible, "intact");
    ASSERT_TRUE(QFile::link(cible, testsupport::Chemin("lien.txt")));
    EXPECT_FALSE(platform::Ajoute_lignes_windows(testsupport::Chemin("lien.txt"), {QStringLiteral("ajout")}));
    EXPECT_EQ(testsupport::Lit_fichier(cible), QByteArray("intact"));
    ASSERT_TRUE(QFile::link(testsupport::Chemin("absente.txt"), testsupport::Chemin("lien_vide.txt")));
    EXPECT_FALSE(platform::Ajoute_lignes_windows(testsupport::Chemin("lien_vide.txt"), {QStringLiteral("ajout")}));
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("absente.txt")));
}

// A whole work file written over a symbolic link planted under its name replaces the link: what
// the link pointed to stays as it was.
TEST(FichierTexte, EcritureEntiereRemplaceUnLien) {
    const QString cible = testsupport::Chemin("cible.txt");
    testsupport::Ecrit_fichier(cible, "intact");
    const QString travail = testsupport::Chemin("RM.TMP");
    ASSERT_TRUE(QFile::link(cible, travail));
    ASSERT_TRUE(platform::Ecrit_fichier_windows(travail, {QStringLiteral("RM")}));
    EXPECT_FALSE(QFileInfo(travail).isSymLink());
    EXPECT_EQ(testsupport::Lit_fichier(travail), QByteArray("RM\r\n"));
    EXPECT_EQ(testsupport::Lit_fichier(cible), QByteArray("intact"));
    EXPECT_FALSE(platform::Ecrit_fichier_octets(testsupport::Chemin("absent/RM.TMP"), "x"));
}

TEST(FichierTexte, FichierPriveDesSaCreation) {
    const QString chemin = testsupport::Chemin("requete.txt");
    ASSERT_TRUE(platform::Ecrit_fichier_windows_prive(chemin, {QStringLiteral("PUT"), QStringLiteral("é")}));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("PUT\r\n\xe9\r\n"));
    EXPECT_EQ(testsupport::Mode_fichier(chemin), 0600);

    // Rewritten over a link, the link is replaced: what it pointed to stays as it was.
    const QString cible = testsupport::Chemin("cible.txt");
    testsupport::Ecrit_fichier(cible, "intact");
    QFile::remove(chemin);
    ASSERT_TRUE(QFile::link(cible, chemin));
    ASSERT_TRUE(platform::Ecrit_fichier_windows_prive(chemin, {QStringLiteral("DEL")}));
    EXPECT_FALSE(QFileInfo(chemin).isSymLink());
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("DEL\r\n"));
    EXPECT_EQ(testsupport::Lit_fichier(cible), QByteArray("intact"));
    // No temporary file is left beside it; a missing folder is a failure.
    EXPECT_EQ(QDir(testsupport::Dossier_test()).entryList({"requete.txt*"}), QStringList{"requete.txt"});
    EXPECT_FALSE(platform::Ecrit_fichier_windows_prive(testsupport::Chemin("absent/requete.txt"), {}));
}

// Read into a buffer kept from one reading to the next: a file larger than one read's piece whole,
// then a smaller one without what the larger left; what is no plain file is refused, empty.
TEST(FichierTexte, LectureDansUnTamponGarde) {
    QByteArray grand(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < grand.size(); ++i) grand[i] = char('a' + i % 23);
    const QString chemin = testsupport::Chemin("GRAND.RJE");
    testsupport::Ecrit_fichier(chemin, grand);
    QByteArray tampon;
    ASSERT_TRUE(platform::Lit_fichier_octets(chemin, tampon));
    EXPECT_EQ(tampon, grand);
    testsupport::Ecrit_fichier(chemin, "court\r\n");
    ASSERT_TRUE(platform::Lit_fichier_octets(chemin, tampon));
    EXPECT_EQ(tampon, QByteArray("court\r\n"));
    testsupport::Ecrit_fichier(chemin, QByteArray());
    ASSERT_TRUE(platform::Lit_fichier_octets(chemin, tampon));
    EXPECT_TRUE(tampon.isEmpty());
    EXPECT_FALSE(platform::Lit_fichier_octets(testsupport::Chemin("absent"), tampon));
    EXPECT_FALSE(platform::Lit_fichier_octets(testsupport::Dossier_test(), tampon));
    EXPECT_TRUE(tampon.isEmpty());
}

TEST(FichierTexte, RemplacementEntierEtFichiersProteges) {
    const QString chemin = testsupport::Chemin("FORMULES.DAT");
    ASSERT_TRUE(platform::Remplace_fichier_octets(chemin, platform::Octets_windows({QStringLiteral("é")})));
    EXPECT_EQ(*platform::Lit_fichier_octets(chemin), QByteArray("\xe9\r\n"));
    ASSERT_TRUE(platform::Remplace_fichier_octets(chemin, "neuf"));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("neuf"));
    EXPECT_FALSE(platform::Lit_fichier_octets(testsupport::Chemin("absent")).has_value());

    // Read-only for everyone: kept, whoever runs the program; a folder in the file's place too.
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(platform::Fichier_protege(chemin));
    EXPECT_FALSE(platform::Remplace_fichier_octets(chemin, "autre"));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("neuf"));
    QDir().mkpath(testsupport::Chemin("dossier"));
    EXPECT_TRUE(platform::Fichier_protege(testsupport::Chemin("dossier")));
    EXPECT_FALSE(platform::Fichier_protege(testsupport::Chemin("absent")));
    // A missing folder: nothing made.
    EXPECT_FALSE(platform::Remplace_fichier_octets(testsupport::Chemin("absent/F.DAT"), "x"));
    EXPECT_EQ(QDir(testsupport::Dossier_test()).entryList(QDir::Files | QDir::Hidden), QStringList{"FORMULES.DAT"});
}

TEST(FichierTexte, LignesLuesQuelleQueSoitLaFinDeLigne) {
    const struct {
        QByteArray octets;
        QStringList lignes;
    } cas[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        // A CR not followed by LF belongs to its line; only the one before an LF goes.
        {"a\rb\r\n", {"a\rb"}},
        {"a\r\r\n", {"a\r"}},
        {"x\n\r\n", {"x", ""}},
        {"fin\r", {"fin\r"}},
        {"\xe9t\xe9\r\n", {QStringLiteral("été")}},
    };
    const QString chemin = testsupport::Chemin("lignes.txt");
    for (const auto& c : cas) {
        testsupport::Ecrit_fichier(chemin, c.octets);
        EXPECT_EQ(*platform::Lit_lignes_windows(chemin), c.lignes) << c.octets.toStdString();
    }
    EXPECT_FALSE(platform::Lit_lignes_windows(testsupport::Chemin("absent.txt")).has_value());
}

TEST(FichierTexte, RemplacementGardeLesDroitsEtNeLaisseRien) {
    const QString chemin = testsupport::Chemin("1234.XML");
    // A new file gets the usual rights; the file it replaces keeps its own.
    ASSERT_TRUE(platform::Remplace_fichier_octets(chemin, "premier"));
    EXPECT_TRUE(QFileInfo(chemin).permissions() & QFile::WriteOwner);
    const auto droits = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(chemin, droits));
    ASSERT_TRUE(platform::Remplace_fichier_octets(chemin, "second"));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("second"));
    EXPECT_EQ(QFileInfo(chemin).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), droits);
    // An empty content gives an empty file.
    ASSERT_TRUE(platform::Remplace_fichier_octets(chemin, QByteArray()));
    EXPECT_EQ(QFileInfo(chemin).size(), 0);
    // Through a symbolic link the file it points at is replaced, the link staying a link.
    const QString lien = testsupport::Chemin("LIEN.XML");
    ASSERT_TRUE(QFile::link(chemin, lien));
    ASSERT_TRUE(platform::Remplace_fichier_octets(lien, "par le lien"));
    EXPECT_TRUE(QFileInfo(lien).isSymLink());
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("par le lien"));
    // No temporary file stays beside them.
    EXPECT_EQ(QDir(testsupport::Dossier_test()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"1234.XML", "LIEN.XML"}));
}

// A file replaced only while it holds what was read from it: a factory's system that wrote to it
// since, by appending its next batch (without a final line end, as many write), by rewriting it
// to the same size, by removing it or by putting one where there was none, keeps what it wrote.
TEST(FichierTexte, RemplacementGardeParCeQuiAEteLu) {
    using platform::Remplacement_garde;
    const QString chemin = testsupport::Chemin("FABR0112.DAT");
    const QByteArray lu = "1261201001234002001234   615000   615000\r\n";
    const QByteArray ecrit = "1261201001234002001234   620000   620000\r\n";
    const QByteArray lot = "1261201001234002001234   250000   250000";
    const struct {
        const char* cas;
        std::optional<QByteArray> sur_disque;  // what the file holds at the save (nothing: no file)
        std::optional<QByteArray> lu;          // what was read (nothing: there was no file)
        std::optional<QByteArray> contenu;     // what the save writes (nothing: removes it)
        Remplacement_garde issue;
        std::optional<QByteArray> apres;
    } cas[] = {
        {"inchangé", lu, lu, ecrit, Remplacement_garde::Fait, ecrit},
        {"inchangé, retiré", lu, lu, std::nullopt, Remplacement_garde::Fait, std::nullopt},
        {"un lot ajouté", lu + lot, lu, ecrit, Remplacement_garde::Change, lu + lot},
        {"un lot ajouté, retiré", lu + lot, lu, std::nullopt, Remplacement_garde::Change, lu + lot},
        {"réécrit de même taille", ecrit, lu, lu, Remplacement_garde::Change, ecrit},
        {"retiré depuis", std::nullopt, lu, ecrit, Remplacement_garde::Change, std::nullopt},
        {"apparu depuis", lot, std::nullopt, ecrit, Remplacement_garde::Change, lot},
        {"nouveau", std::nullopt, std::nullopt, ecrit, Remplacement_garde::Fait, ecrit},
    };
    for (const auto& c : cas) {
        QFile::remove(chemin);
        if (c.sur_disque) testsupport::Ecrit_fichier(chemin, *c.sur_disque);
        EXPECT_EQ(platform::Remplace_fichier_si_inchange(chemin, c.lu, c.contenu), c.issue) << c.cas;
        EXPECT_EQ(platform::Lit_fichier_octets(chemin), c.apres) << c.cas;
    }

    // The factory writes its batch in the very instant between the last look and the renaming,
    // to the file it holds open: the file takes back all it holds, and the save is refused.
    for (const bool retire : {false, true}) {
        testsupport::Ecrit_fichier(chemin, lu);
        platform::Fixe_ecriture_pendant_remplacement([&](const QString& fichier) {
            EXPECT_EQ(fichier, chemin);
            EXPECT_TRUE(platform::Ajoute_octets(fichier, lot));
        });
        EXPECT_EQ(platform::Remplace_fichier_si_inchange(chemin, lu, retire ? std::nullopt : std::optional(ecrit)),
                  Remplacement_garde::Change)
            << retire;
        EXPECT_EQ(testsupport::Lit_fichier(chemin), lu + lot) << retire;
    }
    platform::Fixe_ecriture_pendant_remplacement({});

    // Read-only: refused and said why; nothing left beside it.
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(platform::Remplace_fichier_si_inchange(chemin, lu + lot, ecrit), Remplacement_garde::Echec);
    EXPECT_EQ(platform::Erreur_ecriture(), QStringLiteral("le fichier est protégé en écriture"));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), lu + lot);
    EXPECT_EQ(QDir(testsupport::Dossier_test()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"FABR0112.DAT"});
}

// Removing, renaming and making folders each say whether they were done, and why not.
TEST(FichierTexte, SuppressionRenommageEtDossiers) {
    const QString a = testsupport::Chemin("A.LLB");
    const QString b = testsupport::Chemin("B.LLB");
    testsupport::Ecrit_fichier(a, "a");
    testsupport::Ecrit_fichier(b, "b");
    // A rename replaces the file of the new name in one step.
    EXPECT_TRUE(platform::Renomme_fichier(a, b));
    EXPECT_EQ(testsupport::Lit_fichier(b), QByteArray("a"));
    EXPECT_FALSE(platform::Renomme_fichier(a, b));
    EXPECT_EQ(platform::Erreur_ecriture(), QStringLiteral("le dossier n'existe pas"));
    // Nothing there after a removal, also when nothing was there; never a folder, never through a
    // link.
    EXPECT_TRUE(platform::Efface_fichier(b));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(platform::Efface_fichier(b));
    const QString dossier = testsupport::Chemin("sous/dossier");
    EXPECT_TRUE(platform::Cree_dossier(dossier));
    EXPECT_TRUE(QFileInfo(dossier).isDir());
    EXPECT_FALSE(platform::Efface_fichier(dossier));
    EXPECT_FALSE(platform::Renomme_fichier(dossier, b));
    testsupport::Ecrit_fichier(a, "garde");
    ASSERT_TRUE(QFile::link(a, b));
    EXPECT_TRUE(platform::Efface_fichier(b));
    EXPECT_EQ(testsupport::Lit_fichier(a), QByteArray("garde"));
    // Under a plain file no folder can be made.
    EXPECT_FALSE(platform::Cree_dossier(a + "/sous"));
    EXPECT_FALSE(platform::Erreur_ecriture().isEmpty());
    EXPECT_FALSE(platform::Cree_dossier(QString()));

    // A folder that takes a file: the test file is gone afterwards.
    EXPECT_TRUE(platform::Dossier_inscriptible(dossier));
    EXPECT_TRUE(QDir(dossier).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(platform::Dossier_inscriptible(testsupport::Chemin("absent")));
    EXPECT_TRUE(platform::Fichier_supprimable(a));
    EXPECT_TRUE(platform::Fichier_supprimable(testsupport::Chemin("absent")));
}

// A read-only folder and a full disk: the folder takes no file, its files cannot be removed, and
// each writer says why.
TEST(FichierTexte, DossierEnLectureSeuleEtDisquePlein) {
    const QString dossier = testsupport::Chemin("travail/");
    QDir().mkpath(dossier);
    testsupport::Ecrit_fichier(dossier + "E1.LLB", "e1");
    {
        testsupport::Dossier_lecture_seule lecture_seule(dossier);
        if (!lecture_seule.Erreur().isEmpty()) GTEST_SKIP() << lecture_seule.Erreur().toStdString();
        EXPECT_FALSE(platform::Dossier_inscriptible(dossier));
        const QString raison = platform::Erreur_ecriture();
        EXPECT_TRUE(raison == QStringLiteral("le disque est en lecture seule") ||
                    raison == QStringLiteral("accès refusé"))
            << raison.toStdString();
        EXPECT_FALSE(platform::Fichier_supprimable(dossier + "E1.LLB"));
        EXPECT_EQ(platform::Erreur_ecriture(), raison);
        EXPECT_FALSE(platform::Efface_fichier(dossier + "E1.LLB"));
        EXPECT_FALSE(platform::Renomme_fichier(dossier + "E1.LLB", dossier + "E2.LLB"));
        EXPECT_FALSE(platform::Ajoute_octets(dossier + "E1.LLB", "x"));
        EXPECT_FALSE(platform::Remplace_fichier_octets(dossier + "E1.LLB", "x"));
        EXPECT_EQ(platform::Erreur_ecriture(), raison);
        EXPECT_EQ(testsupport::Lit_fichier(dossier + "E1.LLB"), QByteArray("e1"));
    }
    EXPECT_TRUE(platform::Dossier_inscriptible(dossier));

    testsupport::Petit_disque disque(testsupport::Chemin("petit/"), 64 * 1024);
    if (!disque.Erreur().isEmpty()) GTEST_SKIP() << disque.Erreur().toStdString();
    const QString plein = testsupport::Chemin("petit/");
    testsupport::Ecrit_fichier(plein + "E1.LLB", "e1");
    disque.Remplit();
    EXPECT_FALSE(platform::Dossier_inscriptible(plein));
    EXPECT_EQ(platform::Erreur_ecriture(), QStringLiteral("le disque est plein"));
    // Full, the disk still lets a file go.
    EXPECT_TRUE(platform::Fichier_supprimable(plein + "E1.LLB"));
    // Appended as one whole, or not at all; a plain append keeps what fitted, and says it failed.
    EXPECT_FALSE(platform::Ajoute_octets_entiers(plein + "E1.LLB", QByteArray(8192, 'x')));
    EXPECT_EQ(platform::Erreur_ecriture(), QStringLiteral("le disque est plein"));
    EXPECT_EQ(testsupport::Lit_fichier(plein + "E1.LLB"), QByteArray("e1"));
    EXPECT_FALSE(platform::Ajoute_octets(plein + "E1.LLB", QByteArray(8192, 'x')));
    EXPECT_EQ(platform::Erreur_ecriture(), QStringLiteral("le disque est plein"));
    EXPECT_FALSE(platform::Ecrit_fichier_octets(plein + "E2.LLB", "e2"));
    EXPECT_FALSE(QFile::exists(plein + "E2.LLB"));
    EXPECT_TRUE(platform::Efface_fichier(plein + "E1.LLB"));
}

namespace {

// A piece run as a user of the mill's group: each step given ("remplace", "octets" or "notes", a
// path, a content) done with the work files' writer, the writer of the other files or a file of
// notes, and what became of it ("ok", or why not) written on its output, a line each after "issue: " (the
// first argument is not used).
const testsupport::Enregistre_piece_enfant piece_fichiers("fichiers_de_travail", [](const QStringList& a) {
    QByteArray lignes;
    for (qsizetype i = 1; i + 2 < a.size(); i += 3) {
        const QString& quoi = a[i];
        const QString& chemin = a[i + 1];
        const QByteArray contenu = a[i + 2].toUtf8();
        bool fait = false;
        if (quoi == QLatin1String("remplace")) {
            fait = platform::Remplace_fichier_de_travail(chemin, contenu);
        } else if (quoi == QLatin1String("octets")) {
            fait = platform::Remplace_fichier_octets(chemin, contenu);
        } else {
            platform::Fichier_notes notes(chemin);
            fait = notes.Ouvert() && notes.Ajoute(contenu);
        }
        lignes += "issue: " + (fait ? QStringLiteral("ok") : platform::Erreur_ecriture()).toUtf8() + '\n';
    }
    std::fwrite(lignes.constData(), 1, size_t(lignes.size()), stdout);
    std::fflush(stdout);
});

}  // namespace

// The files a work folder keeps, written by pir-poste-b (umask 077) in a folder of the mill's group
// (without the set-group bit) where pir-poste-a wrote before: another user's file replaced through a
// new one, the group's to read and write and of the folder's group whatever the umask; a file of
// notes taken over with what it held; a link replaced, never followed. A file marked read-only, and
// another's file in a folder that keeps each user's files to their owner, stay refused; the other
// files' writer refuses another's file as before, and a folder of the user alone gives no group.
TEST(FichierTexte, FichiersDeTravailDUnDossierDeGroupe) {
    QString raison;
    const testsupport::Comptes_moulin comptes = testsupport::Comptes_du_moulin(raison);
    if (!raison.isEmpty()) GTEST_SKIP() << raison.toStdString();
    const QString d = testsupport::Dossier_test();
    ::chmod(QFile::encodeName(d).constData(), 0711);
    const auto dossier = [&](const QString& nom, uid_t u, gid_t g, mode_t mode) {
        QDir().mkpath(d + nom);
        ASSERT_EQ(::chown(QFile::encodeName(d + nom).constData(), u, g), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(d + nom).constData(), mode), 0);
    };
    const auto fichier = [&](const QString& nom, const QByteArray& contenu, uid_t u, gid_t g, mode_t mode) {
        testsupport::Ecrit_fichier(d + nom, contenu);
        ASSERT_EQ(::chown(QFile::encodeName(d + nom).constData(), u, g), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(d + nom).constData(), mode), 0);
    };
    const testsupport::Compte_test& a = comptes.a;
    dossier(QStringLiteral("groupe"), 0, comptes.gid, 0770);
    dossier(QStringLiteral("collant"), 0, comptes.gid, 01770);
    dossier(QStringLiteral("prive"), comptes.b.uid, comptes.b.gid, 0700);
    fichier(QStringLiteral("groupe/de-a.txt"), "avant", a.uid, a.gid, 0644);
    fichier(QStringLiteral("groupe/de-a-autre.txt"), "avant", a.uid, a.gid, 0644);
    fichier(QStringLiteral("groupe/protege.txt"), "avant", a.uid, a.gid, 0444);
    fichier(QStringLiteral("groupe/notes.txt"), "1\n", a.uid, a.gid, 0644);
    fichier(QStringLiteral("collant/de-a.txt"), "avant", a.uid, comptes.gid, 0664);
    fichier(QStringLiteral("cible.txt"), "cible", 0, 0, 0644);
    ASSERT_TRUE(QFile::link(d + QStringLiteral("cible.txt"), d + QStringLiteral("groupe/lien.txt")));
    const struct {
        const char* quoi;
        const char* nom;
        const char* issue;
        const char* contenu_apres;
        uid_t proprietaire;
        gid_t groupe;
        int mode;
    } cas[] = {
        {"remplace", "groupe/de-a.txt", "ok", "nouveau", comptes.b.uid, comptes.gid, 0664},
        {"remplace", "groupe/neuf.txt", "ok", "nouveau", comptes.b.uid, comptes.gid, 0660},
        {"remplace", "groupe/lien.txt", "ok", "nouveau", comptes.b.uid, comptes.gid, 0660},
        {"notes", "groupe/notes.txt", "ok", "1\nnouveau", comptes.b.uid, comptes.gid, 0664},
        {"notes", "groupe/notes-neuves.txt", "ok", "nouveau", comptes.b.uid, comptes.gid, 0660},
        {"remplace", "groupe/protege.txt", "le fichier est protégé en écriture", "avant", a.uid, a.gid, 0444},
        {"remplace", "collant/de-a.txt", "accès refusé", "avant", a.uid, comptes.gid, 0664},
        {"octets", "groupe/de-a-autre.txt", "accès refusé", "avant", a.uid, a.gid, 0644},
        {"remplace", "prive/neuf.txt", "ok", "nouveau", comptes.b.uid, comptes.b.gid, 0600},
    };
    QStringList arguments{QString()};
    for (const auto& c : cas)
        arguments << QLatin1String(c.quoi) << d + QLatin1String(c.nom) << QStringLiteral("nouveau");
    QStringList issues;
    {
        testsupport::Enfant enfant(QStringLiteral("fichiers_de_travail"), arguments,
                                   testsupport::Identite(comptes.b, 077));
        ASSERT_FALSE(enfant.Attend(d + QStringLiteral("jamais")));
        for (const QString& ligne : enfant.Sortie().split('\n'))
            if (ligne.startsWith(QLatin1String("issue: "))) issues << ligne.mid(7);
    }
    ASSERT_EQ(issues.size(), qsizetype(std::size(cas)));
    for (size_t k = 0; k < std::size(cas); ++k) {
        const auto& c = cas[k];
        SCOPED_TRACE(std::string(c.quoi) + " " + c.nom);
        const QString chemin = d + QLatin1String(c.nom);
        EXPECT_EQ(issues[qsizetype(k)], QString::fromUtf8(c.issue));
        EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray(c.contenu_apres));
        struct stat etat {};
        ASSERT_EQ(::lstat(QFile::encodeName(chemin).constData(), &etat), 0);
        EXPECT_TRUE(S_ISREG(etat.st_mode));
        EXPECT_EQ(etat.st_uid, c.proprietaire);
        EXPECT_EQ(etat.st_gid, c.groupe);
        EXPECT_EQ(int(etat.st_mode & 07777), c.mode);
    }
    // The link's target was never written through.
    EXPECT_EQ(testsupport::Lit_fichier(d + QStringLiteral("cible.txt")), QByteArray("cible"));
}
