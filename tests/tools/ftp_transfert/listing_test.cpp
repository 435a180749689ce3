#include "listing.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <set>

#include "request.h"

using namespace ftp_transfert;

// The lines of listings as servers write them: Unix (with or without a group, a time or a year, a
// name holding blanks, a link), Windows/IIS (12-hour or 24-hour clock, two- or four-digit years,
// "<DIR>"), and lines that are neither.
TEST(Liste_ftp, Lignes_unix_et_windows) {
    struct Cas {
        const char* ligne;
        bool lue;
        bool dossier;
        long long taille;
        const char* nom;
    } cas[] = {
        {"-rw-r--r--   1 root     root            6 Dec 17 02:35 tmp.part", true, false, 6, "tmp.part"},
        {"-rw-r--r--    1 ftp      ftp          377 Dec 17  2025 FORMULES.DAT", true, false, 377, "FORMULES.DAT"},
        {"-rw-r--r-- 1 jean moulins 12 Jan  5 09:30 Usine \xc3\xa9 1.RJE", true, false, 12, "Usine \xc3\xa9 1.RJE"},
        {"-rw-r--r--   1 owner   377 dec 17 09:30 F.DAT", true, false, 377, "F.DAT"},
        {"-rw-r--r--   1 Dec  Nov  40 Dec 17 09:30 Dec 17 09:30 X", true, false, 40, "Dec 17 09:30 X"},
        {"drwxr-xr-x   2 u g 4096 Dec 17 09:30 livraisons", true, true, 4096, "livraisons"},
        {"lrwxrwxrwx   1 u g    5 Dec 17 09:30 lien -> F.DAT", true, false, 5, "lien"},
        {"-rw-r--r--   1 u g 99999999999999999999 Dec 17 09:30 ENORME", true, false, -1, "ENORME"},
        {"12-17-26  09:30AM                  377 FORMULES.DAT", true, false, 377, "FORMULES.DAT"},
        {"12-17-2026  09:30PM       <DIR>          livraisons", true, true, -1, "livraisons"},
        {"2026-12-17  14:05                 0 VIDE.TXT", true, false, 0, "VIDE.TXT"},
        {"12/17/26 09:30 AM 1234 deux  blancs.DAT", true, false, 1234, "deux  blancs.DAT"},
        {"total 12", false, false, -1, ""},
        {"", false, false, -1, ""},
        {"-rw-r--r--   1 u g 12 Dec 17 09:30", false, false, -1, ""},
        {"lrwxrwxrwx   1 u g    5 Dec 17 09:30  -> F.DAT", false, false, -1, ""},
        {"12-17-26  09:30AM  douze F.DAT", false, false, -1, ""},
        {"+i8388621.29609,m824255902,/,\tpub", false, false, -1, ""},
    };
    for (const Cas& c : cas) {
        const Ligne_liste l = Lit_ligne_liste(c.ligne);
        EXPECT_EQ(l.lue, c.lue) << c.ligne;
        if (!c.lue) continue;
        EXPECT_EQ(l.dossier, c.dossier) << c.ligne;
        EXPECT_EQ(l.taille, c.taille) << c.ligne;
        EXPECT_EQ(l.nom, c.nom) << c.ligne;
    }
}

// The file looked for in a listing: its own line (never a folder of its name, nor a name that only
// ends like it), a name only the case sets apart (a server that kept an older file's case), a line
// of an unknown form that ends with the name (there, size unknown), a folder in front of an NLST
// name.
TEST(Liste_ftp, Fichier_cherche_dans_une_liste) {
    const std::string unix_ =
        "drwxr-xr-x 2 u g 4096 Dec 17 09:30 F.DAT\r\n"
        "-rw-r--r-- 1 u g 12 Dec 17 09:30 XF.DAT\r\n"
        "-rw-r--r-- 1 u g 377 Dec 17 09:30 F.DAT\r\n";
    Vu_dans_liste v = Cherche_dans_liste(unix_, "F.DAT", false);
    EXPECT_TRUE(v.present);
    EXPECT_EQ(v.taille, 377);
    EXPECT_FALSE(Cherche_dans_liste(unix_, "G.DAT", false).present);
    EXPECT_FALSE(Cherche_dans_liste(unix_, "DAT", false).present);

    v = Cherche_dans_liste("05-01-26  09:30AM  40 formules.dat\r\n", "FORMULES.DAT", false);
    EXPECT_TRUE(v.present);
    EXPECT_EQ(v.taille, 40);
    // Two names of another case: the file is there, which line is its own cannot be told.
    v = Cherche_dans_liste("05-01-26  09:30AM  40 f.dat\r\n05-01-26  09:30AM  41 f.DAT\r\n", "F.DAT", false);
    EXPECT_TRUE(v.present);
    EXPECT_EQ(v.taille, -1);

    v = Cherche_dans_liste("[RWED] 2026/12/17 F.DAT\r\n", "F.DAT", false);
    EXPECT_TRUE(v.present);
    EXPECT_EQ(v.taille, -1);

    v = Cherche_dans_liste("depot/A.TXT\r\ndepot/F.DAT\r\n", "F.DAT", true);
    EXPECT_TRUE(v.present);
    EXPECT_EQ(v.taille, -1);
    EXPECT_FALSE(Cherche_dans_liste("depot/A.TXT\r\n", "F.DAT", true).present);
    EXPECT_FALSE(Cherche_dans_liste("", "F.DAT", true).present);
}

// The answer to the last command among the server's replies (a greeting in several lines before
// it), and the size in the facts of an MLST reply, whatever the case of the facts; none for a
// folder, a refusal, or facts without a size.
TEST(Liste_ftp, Reponse_et_taille_mlst) {
    Reponse r = Derniere_reponse(
        "220-Bienvenue\r\n220 pr\xc3\xaat\r\n331 ok\r\n230 ok\r\n250 CWD ok\r\n"
        "250-Listing /a/F.DAT\r\n modify=20261217093000;perm=adfrw;size=377;type=file; /a/F.DAT\r\n250 End\r\n");
    EXPECT_EQ(r.code, 250);
    EXPECT_EQ(r.lignes.size(), 3u);
    EXPECT_EQ(Taille_mlst(r), 377);

    EXPECT_EQ(Taille_mlst(Derniere_reponse("250-\r\n Type=file;Size=12;Modify=20261217; F.DAT\r\n250 End.\r\n")), 12);
    EXPECT_EQ(Taille_mlst(Derniere_reponse("250-\r\n type=dir;size=4096; /a\r\n250 End\r\n")), -1);
    EXPECT_EQ(Taille_mlst(Derniere_reponse("250-\r\n type=file;modify=1; /a/F.DAT\r\n250 End\r\n")), -1);
    EXPECT_EQ(Taille_mlst(Derniere_reponse("250 CWD ok\r\n550 /a/F.DAT: no such file.\r\n")), -1);

    r = Derniere_reponse("220-Bienvenue\r\n220 ok\r\n213 377\r\n");
    EXPECT_EQ(r.code, 213);
    EXPECT_EQ(r.lignes, std::vector<std::string>{"213 377"});
    EXPECT_EQ(Derniere_reponse("").code, 0);
    EXPECT_EQ(Derniere_reponse("pas une r\xc3\xa9ponse\r\n").code, 0);
    // No FTP reply has a code outside 1xx to 5xx.
    EXPECT_EQ(Derniere_reponse("250-Listing /a/F.DAT\r\n type=file;size=377; /a/F.DAT\r\n087 End\r\n").code, 0);
}

// The temporary name of an upload: its own for each upload, never taken by a factory's mask for one
// of its files, never the final name's extension.
TEST(Requete_ftp, Nom_temporaire_et_ligne_TEMPORAIRE) {
    const auto masque = [](const char* m) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(QString::fromLatin1(m)),
                                  QRegularExpression::CaseInsensitiveOption);
    };
    std::set<std::string> vus;
    for (const char* final_ : {"FORMULES.TXT", "FORMULES.DAT", "E22001.LLB", "F.RJE", "FORMULES", "x.part"}) {
        for (const unsigned long long hasard : {0ULL, 1ULL, 0xFFFFFFFFFFFFFFFFULL}) {
            const std::string nom = Nom_temporaire(final_, hasard);
            vus.insert(nom);
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^pirandel-[0-9a-f]{16}\\.part(iel)?$"))
                            .match(QString::fromStdString(nom))
                            .hasMatch())
                << nom;
            for (const char* m : {"*.TXT", "FORMULES.*", "*.LLB", "*.DAT", "*.RJE", "F*.*"})
                EXPECT_FALSE(masque(m).match(QString::fromStdString(nom)).hasMatch()) << nom << " " << m;
            // "x.part" ends with ".part" itself, "FORMULES" has no extension.
            const QString extension = QLatin1Char('.') + QString::fromLatin1(final_).section(QLatin1Char('.'), -1);
            EXPECT_FALSE(QString::fromStdString(nom).endsWith(extension, Qt::CaseInsensitive)) << nom;
        }
    }
    EXPECT_EQ(Nom_temporaire("x.part", 1), "pirandel-0000000000000001.partiel");
    EXPECT_EQ(Nom_temporaire("F.DAT", 0xFFFFFFFFFFFFFFFFULL), "pirandel-ffffffffffffffff.part");
    EXPECT_EQ(vus.size(), 6u);  // one per chance, the ".part" final name's own

    Requete r;
    std::string erreur;
    ASSERT_TRUE(Analyse_requete({"PUT", "/l/F.DAT", "ftp://u:p@h/F.DAT", "temporaire", "end"}, r, erreur));
    EXPECT_TRUE(r.par_temporaire);
    ASSERT_TRUE(Analyse_requete({"PUT", "/l/F.DAT", "ftp://u:p@h/F.DAT", "end", "TEMPORAIRE"}, r, erreur));
    EXPECT_FALSE(r.par_temporaire);
    ASSERT_TRUE(Analyse_requete({"PUT", "/l/F.DAT", "ftp://u:p@h/F.DAT"}, r, erreur));
    EXPECT_FALSE(r.par_temporaire);
}

// The removal of what a cut upload left: the remote name, and the local file of the bytes once sent
// under it when it is a final name (the path keeps its case).
TEST(Requete_ftp, Retrait_et_ligne_PARTIE_DE) {
    Requete r;
    std::string erreur;
    ASSERT_TRUE(Analyse_requete({"RETIRE", "ftp://u:p@h/usine/F.DAT", "Partie_de=/l/Envoi.Octets", "end"}, r, erreur));
    EXPECT_EQ(r.operation, Operation::Retrait);
    EXPECT_EQ(r.adresse.chemin, "/usine/F.DAT");
    EXPECT_EQ(r.partie_de, "/l/Envoi.Octets");
    ASSERT_TRUE(Analyse_requete({"RETIRE", "ftp://u:p@h/pirandel-0123456789abcdef.part", "end"}, r, erreur));
    EXPECT_TRUE(r.partie_de.empty());
    // After "end", or in another request, the line is not read.
    ASSERT_TRUE(Analyse_requete({"RETIRE", "ftp://u:p@h/F.DAT", "end", "PARTIE_DE=/l/x"}, r, erreur));
    EXPECT_TRUE(r.partie_de.empty());
    ASSERT_TRUE(Analyse_requete({"PUT", "/l/F.DAT", "ftp://u:p@h/F.DAT", "PARTIE_DE=/l/x", "end"}, r, erreur));
    EXPECT_TRUE(r.partie_de.empty());
    EXPECT_FALSE(Analyse_requete({"RETIRE"}, r, erreur));
    EXPECT_FALSE(erreur.empty());
}
