/*
 * Writes label lines as tab-separated Windows text, reads them back and compares every field, then
 * feeds the reader short, foreign, malformed and out-of-range input. Most tests build a file in
 * the test's folder with Ecrit and pass its path to Lit_etiquette_simplifiee, which returns the
 * number of lines read and fills a vector. The reader also leaves results in globals (label width,
 * two-sided flag, logos), so those are checked straight after the call. An answer to an expected
 * message is queued before the call that shows it, and the messages are cleared once compared.
 */
#include "labels/label_file/label_file.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include "common/testsupport.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/window_helpers.h"
#include "labels/label_file/transfer_list_window.h"
#include "platform/text/textfile.h"

using namespace labels;
using testsupport::Messages;

namespace {

// A line with every column set, none at its default.
Type_ligne_etiquette_simplifiee Ligne_complete() {
    // The three version numbers differ (3, 12, 2), so that a column written or read in another's
    // place shows in the comparison. The displayed one is the fourth column while the other two
    // close the line.
    Type_ligne_etiquette_simplifiee l;
    l.numero_etiquette = 610001;
    l.nom_produit = QStringLiteral("TRUIE GESTANTE FARINE SAC 25 KG");
    l.code_produit = QStringLiteral("F210000S");
    l.version_affichee = 3;
    l.version_interne = 12;
    l.version_etiquette = 2;
    l.texte = QStringLiteral("Protéine brute             15.5 %");
    l.police = QStringLiteral("Arial");
    l.taille = 10.5;
    l.barre = true;
    l.gras = true;
    l.souligne = true;
    l.italique = true;
    l.marge = 4;
    l.largeur = 90;
    l.alignement = 3;
    l.numero_formule = QStringLiteral("10001");
    l.balise = QStringLiteral("PB");
    l.code_barre = QStringLiteral("3760000010001");
    l.langue = QStringLiteral("NL");
    l.code_espece = QStringLiteral("10");
    l.texte_complementaire = QStringLiteral("libre");
    l.type_etiquette = QStringLiteral("S");
    // Day 5 and month 12 cannot be mistaken for each other in 05/12/2026, and the 30 seconds show
    // that the time is kept to the second.
    l.date_etiquette = QDateTime(QDate(2026, 12, 5), QTime(14, 0, 30));
    return l;
}

// Writes the lines to a file of the test's folder and returns its path, ready to hand to the
// reader. A failed write is reported with EXPECT, since gtest's ASSERT macros need a function
// returning void.
QString Ecrit(const QString& nom, const QStringList& lignes) {
    const QString chemin = testsupport::Chemin(nom);
    EXPECT_TRUE(platform::Ecrit_fichier_windows(chemin, lignes));
    return chemin;
}

// A 14-column line of product `code` with text `texte`, margin and width.
QString Ligne_14(const QString& code, const QString& texte, int marge = 0, int largeur = 90) {
    // Counted from 0, the code is column 2, the version 3, the text 4, the size 6, the margin 11
    // and the width 12. Other tests split this line and replace a column by that index, so the
    // order here must not change.
    return QStringList{QStringLiteral("500001"),
                       QStringLiteral("ALIMENT"),
                       code,
                       QStringLiteral("1"),
                       texte,
                       QStringLiteral("Arial"),
                       QStringLiteral("8"),
                       QStringLiteral("0"),
                       QStringLiteral("0"),
                       QStringLiteral("0"),
                       QStringLiteral("0"),
                       QString::number(marge),
                       QString::number(largeur),
                       QStringLiteral("1")}
        .join(QLatin1Char('\t'));
}

}  // namespace

// The round trip of a full line: struct to text, text to bytes on disk, and bytes back to a
// struct.
TEST(FichierLlb, ChaqueColonneEcriteEtRelue) {
    const Type_ligne_etiquette_simplifiee l = Ligne_complete();
    EXPECT_EQ(Ligne_texte_llb(l),
              QStringLiteral("610001\tTRUIE GESTANTE FARINE SAC 25 KG\tF210000S\t3\tProtéine brute             15.5 "
                             "%\tArial\t10.5\t1\t1\t1\t1\t4\t90\t3\t10001\tPB\t3760000010001\tNL\t10\tlibre\tS\t"
                             "05/12/2026 14:00:30\t12\t2"));
    // These fractions are exact in binary, so the logo read back can be compared with plain
    // equality.
    const factories::Type_logo_espece logo{QString(), QStringLiteral("/logos/porc.bmp"), 80.5, 2.25, 15, 12.125};
    const QString chemin = testsupport::Chemin(QStringLiteral("F210000S_NL.LLB"));
    // The same line twice gives a count of 2 to check, and the logo row comes after the label
    // lines.
    ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, Lignes_fichier_llb({l, l}, {logo})));
    // Windows-1252, CR LF.
    const QByteArray octets = testsupport::Lit_fichier(chemin);
    // In Windows-1252 "é" is the single byte E9, where UTF-8 would have written two bytes.
    EXPECT_TRUE(octets.contains("Prot\xe9ine brute"));
    EXPECT_TRUE(octets.endsWith("LOGO\t/logos/porc.bmp\t80.5\t2.25\t15\t12.125\r\n"));

    Lignes_simplifiees lues;
    // The last argument multiplies the font size: 10.5 written in the file is read as 21.
    ASSERT_EQ(Lit_etiquette_simplifiee(chemin, lues, 0, 2), 2);
    Type_ligne_etiquette_simplifiee attendue = l;
    attendue.numero_formule.clear();  // not read back
    attendue.taille = 21;             // times the scale
    EXPECT_EQ(lues[0], attendue);
    EXPECT_EQ(lues[1], attendue);
    ASSERT_EQ(factories::NB_LOGOS_ESPECE, 1);
    EXPECT_EQ(factories::logos_espece[0], logo);
    // The label's width is margin plus width of its lines: 4 + 90 = 94.
    EXPECT_EQ(formula::largeur_etiquette, 94);
    EXPECT_FALSE(formula::etiquette_recto_verso);
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

TEST(FichierLlb, ValeursSansTabulationNiSaut) {
    // A name typed with a tab and a line break stays one line of 24 columns.
    Type_ligne_etiquette_simplifiee l = Ligne_complete();
    // Each of the three characters becomes one blank, so CR LF leaves two blanks before FARINE.
    // Left in place, the tab would shift the following columns and the break would split the line
    // in two.
    l.nom_produit = QStringLiteral("TRUIE\tGESTANTE\r\nFARINE");
    l.balise = QStringLiteral("*");  // "*" is written empty
    const QString ligne = Ligne_texte_llb(l);
    // 24 columns are separated by 23 tabs, none after the last.
    EXPECT_EQ(ligne.count(QLatin1Char('\t')), 23);
    EXPECT_TRUE(ligne.contains(QStringLiteral("\tTRUIE GESTANTE  FARINE\t")));
    // Column 15, counted from 0, is the balise: it is present but empty.
    EXPECT_EQ(ligne.section(QLatin1Char('\t'), 15, 15), QString());
}

TEST(FichierLlb, LigneDeQuatorzeColonnesEtDeuxProduits) {
    // Reading ends where the product changes: the two A1 lines are kept, and the A1 line placed
    // after B2 is not picked up again.
    const QString chemin = Ecrit(QStringLiteral("A.LLB"), {Ligne_14(QStringLiteral("A1"), QStringLiteral("Ligne 1")),
                                                           Ligne_14(QStringLiteral("A1"), QStringLiteral("Ligne 2")),
                                                           Ligne_14(QStringLiteral("B2"), QStringLiteral("Autre")),
                                                           Ligne_14(QStringLiteral("A1"), QStringLiteral("Après"))});
    Lignes_simplifiees lues;
    ASSERT_EQ(Lit_etiquette_simplifiee(chemin, lues), 2);
    EXPECT_EQ(lues[1].texte, QStringLiteral("Ligne 2"));
    const Type_ligne_etiquette_simplifiee& l = lues[0];
    // Columns 15 to 24 are absent from these lines, so the fields take their defaults: empty
    // texts, language FR, an invalid date and versions of 0.
    EXPECT_EQ(l.balise, QString());
    EXPECT_EQ(l.code_barre, QString());
    EXPECT_EQ(l.code_espece, QString());
    EXPECT_EQ(l.type_etiquette, QString());
    EXPECT_EQ(l.langue, QStringLiteral("FR"));
    EXPECT_FALSE(l.date_etiquette.isValid());
    EXPECT_EQ(l.version_interne, 0);
    EXPECT_EQ(l.version_etiquette, 0);
    // No scale is passed here, so the size stays as written in the file.
    EXPECT_EQ(l.taille, 8);
}

TEST(FichierLlb, LargeurDeLEtiquette) {
    struct Cas {
        std::vector<std::pair<int, int>> marges_largeurs;
        double largeur;
    };
    // Pairs of margin and width, then the width expected for the whole label. In the fourth case
    // 10 + 110 makes 120, which then becomes 130 like a plain width of 120. The last case follows
    // one that gives 130 and expects 0, so the global must be set afresh by each reading.
    const Cas cas[] = {
        {{{0, 90}, {0, 191}}, 90},    // a line of 191 mm does not count
        {{{0, 190}, {0, 100}}, 190},  // one of 190 does
        {{{0, 120}}, 130},            // exactly 120 counts as 130
        {{{10, 110}, {0, 80}}, 130},  // margin and width together
        {{{0, 191}}, 0},              // none counts
    };
    for (const Cas& c : cas) {
        QStringList lignes;
        for (const auto& [marge, largeur] : c.marges_largeurs)
            lignes << Ligne_14(QStringLiteral("A1"), QStringLiteral("x"), marge, largeur);
        Lignes_simplifiees lues;
        // A line too wide to count for the label's width is still read and still part of the
        // returned count.
        ASSERT_EQ(Lit_etiquette_simplifiee(Ecrit(QStringLiteral("L.LLB"), lignes), lues),
                  int(c.marges_largeurs.size()));
        // The width is a double in a global, not a result of the call; the lines are added to the
        // failure text to tell the cases apart.
        EXPECT_EQ(formula::largeur_etiquette, c.largeur) << lignes.join(QLatin1Char('|')).toStdString();
    }
}

TEST(FichierLlb, LignesSauteesRectoVersoEtLogos) {
    const QString chemin = Ecrit(
        QStringLiteral("R.LLB"),
        {QStringLiteral("entête libre"), Ligne_14(QStringLiteral("A1"), QStringLiteral("Recto")),
         QStringLiteral("LOGO\t/a.bmp\t1\t2"),  // no size
         Ligne_14(QStringLiteral("A1"), QStringLiteral("==========")), QStringLiteral("LOGO\t/b.bmp\t1\t2\t3\t4")});
    Lignes_simplifiees lues;
    // The third argument passes over the free heading. Without it such a line is refused as a
    // malformed first line, as the B.LLB case further down shows. The incomplete logo row in the
    // middle does not end the reading: both label lines are counted.
    ASSERT_EQ(Lit_etiquette_simplifiee(chemin, lues, 1), 2);
    // The line of ten "=" turns the two-sided flag on and is itself kept among the lines.
    EXPECT_TRUE(formula::etiquette_recto_verso);
    // Only the row with all four numbers is kept; the one without a size is dropped silently and
    // does not refuse the file.
    ASSERT_EQ(factories::NB_LOGOS_ESPECE, 1);
    EXPECT_EQ(factories::logos_espece[0].nom_logo, QStringLiteral("/b.bmp"));
}

TEST(FichierLlb, FichierIntrouvableOuIllisible) {
    // Two readings fail below, each with one message, so two answers are queued.
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    // Starting with three lines makes the two failures distinguishable: a missing file leaves the
    // vector alone, an unreadable one empties it.
    Lignes_simplifiees lues(3);
    const QString absent = testsupport::Chemin(QStringLiteral("ABSENT.LLB"));
    EXPECT_EQ(Lit_etiquette_simplifiee(absent, lues), 0);
    EXPECT_EQ(lues.size(), 3u);  // left as it was
    const QString dossier = testsupport::Chemin(QStringLiteral("DOSSIER.LLB"));
    // A folder bearing the file's name exists on disk but cannot be read as a file, which reaches
    // the second message rather than "introuvable".
    ASSERT_TRUE(QDir().mkpath(dossier));
    EXPECT_EQ(Lit_etiquette_simplifiee(dossier, lues), 0);
    EXPECT_TRUE(lues.empty());
    EXPECT_EQ(Messages::Textes(),
              (QStringList{
                  QStringLiteral("Le fichier ") + absent + QStringLiteral(" est introuvable, contrôlez cela !"),
                  QStringLiteral("Le fichier ") + dossier + QStringLiteral(" ne peut pas être lu, contrôlez cela !")}));
    Messages::Efface();
}

TEST(FichierLlb, VersionProduitManquante) {
    // An empty version, one that is not a number and one too large to be accepted all get the same
    // message.
    for (const char* version : {"", "V2", "40000"}) {
        QString ligne = Ligne_14(QStringLiteral("A1"), QStringLiteral("x"));
        QStringList c = ligne.split(QLatin1Char('\t'));
        c[3] = QString::fromUtf8(version);
        const QString chemin = Ecrit(QStringLiteral("V.LLB"), {c.join(QLatin1Char('\t'))});
        Messages::Repondre(platform::Reponse::Ok);
        Lignes_simplifiees lues;
        EXPECT_EQ(Lit_etiquette_simplifiee(chemin, lues), 0);
        // The file stays on disk: this refusal does not delete it.
        EXPECT_TRUE(QFile::exists(chemin));
        EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Il manque la version produit dans l'étiquette !")});
        // Cleared on each pass, as the comparison above expects exactly one message.
        Messages::Efface();
    }
}

// A malformed line: the copy in the work folder goes, a label file anywhere else stays; the
// transfer window is told which product's label it was.
TEST(FichierLlb, LigneIncompleteSupprimeSeulementLesCopiesDuDossierDeTravail) {
    // The folder path ends with a slash because file names are appended to it directly.
    foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("TEMP35/"));
    ASSERT_TRUE(QDir().mkpath(foundation::REP_TEMP));
    const QString station = testsupport::Chemin(QStringLiteral("etiquettes/"));
    ASSERT_TRUE(QDir().mkpath(station));
    QStringList deselectionnes;
    // The hook stands in for the transfer window and records each code it is given.
    Deselectionne_etiquette_transfert = [&](const QString& code) { deselectionnes << code; };
    // The second line stops after its fifth column, while the first is complete and provides the
    // product code.
    const QStringList lignes = {Ligne_14(QStringLiteral("A1"), QStringLiteral("Ligne 1")),
                                QStringLiteral("500001\tALIMENT\tA1\t1\tcoupée")};
    for (const QString& dossier : {foundation::REP_TEMP, station}) {
        const QString chemin = dossier + QStringLiteral("A1.LLB");
        ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, lignes));
        Messages::Repondre(platform::Reponse::Ok);
        Lignes_simplifiees lues;
        EXPECT_EQ(Lit_etiquette_simplifiee(chemin, lues), 0);
        // The good first line is not kept either: a file is read whole or not at all.
        EXPECT_TRUE(lues.empty());
        const bool copie = dossier == foundation::REP_TEMP;
        // Both folders hold identical content, so only the location decides whether the file is
        // deleted and which ending the message takes.
        EXPECT_EQ(QFile::exists(chemin), !copie);
        EXPECT_EQ(Messages::Textes(),
                  QStringList{QStringLiteral("Le fichier ") + chemin +
                              QStringLiteral(" est mal formé : sa ligne 2 n'a pas les colonnes "
                                             "d'une ligne d'étiquette. ") +
                              (copie ? QStringLiteral("Il est supprimé.") : QStringLiteral("Il n'est pas lu."))});
        Messages::Efface();
    }
    // One call for each file: the product is unselected whether its file was deleted or left.
    EXPECT_EQ(deselectionnes, (QStringList{QStringLiteral("A1"), QStringLiteral("A1")}));

    // A malformed first line: no label was read, nothing to unselect.
    deselectionnes.clear();
    Messages::Repondre(platform::Reponse::Ok);
    Lignes_simplifiees lues;
    EXPECT_EQ(Lit_etiquette_simplifiee(Ecrit(QStringLiteral("B.LLB"), {QStringLiteral("juste du texte")}), lues), 0);
    EXPECT_TRUE(deselectionnes.isEmpty());
    Messages::Efface();
}

// A size, margin or width beyond a label's bounds refuses the file as a malformed line does (a size
// of 1e300 once reached the documents' integer conversion); the bounds themselves read. A logo row
// beyond its bounds is left out, as an incomplete one is.
TEST(FichierLlb, NombresHorsLimites) {
    const struct {
        const char* nom;
        int colonne;  // from 0
        const char* valeur;
        // True when the value is accepted and both lines of the file are read.
        bool lue;
    } cas[] = {
        {"taille 1e300", 6, "1e300", false},   {"taille négative", 6, "-1", false},
        {"taille maximale", 6, "1638", true},  {"taille au-delà", 6, "1638.5", false},
        {"marge", 11, "1001", false},          {"marge négative", 11, "-1000", true},
        {"largeur", 12, "-1e308", false},      {"largeur 1000", 12, "1000", true},
        {"largeur 40000", 12, "40000", false},
    };
    // Limits are tried from both sides where it matters: 1638 is accepted and 1638.5 is not, and a
    // margin may go down to -1000 while 1001 is refused.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QStringList colonnes = Ligne_14(QStringLiteral("A1"), QStringLiteral("x")).split(QLatin1Char('\t'));
        colonnes[c.colonne] = QLatin1String(c.valeur);
        const QString chemin =
            Ecrit(QStringLiteral("H.LLB"),
                  {Ligne_14(QStringLiteral("A1"), QStringLiteral("Ligne 1")), colonnes.join(QLatin1Char('\t'))});
        Messages::Repondre(platform::Reponse::Ok);
        Lignes_simplifiees lues;
        EXPECT_EQ(Lit_etiquette_simplifiee(chemin, lues), c.lue ? 2 : 0);
        EXPECT_EQ(Messages::Textes(),
                  c.lue ? QStringList{}
                        : QStringList{QStringLiteral("Le fichier ") + chemin +
                                      QStringLiteral(" est mal formé : sa ligne 2 a une taille de police, une marge "
                                                     "ou une largeur hors limites. Il n'est pas lu.")});
        if (c.lue) {
            // Written out again, an accepted value gives the same characters, so it was neither
            // rounded nor brought back to a bound on the way.
            EXPECT_EQ(Ligne_texte_llb(lues[1]).split(QLatin1Char('\t'))[c.colonne], QLatin1String(c.valeur));
        }
        Messages::Efface();
    }

    factories::Type_logo_espece logo;
    // A position may be negative: -1000 and 1000 are both still within bounds.
    EXPECT_TRUE(Lit_ligne_logo_llb(QStringLiteral("LOGO\t/a.bmp\t-1000\t1000\t50\t50"), logo));
    // Each row puts a different one of the four numbers out of bounds, so each check is reached on
    // its own.
    for (const char* ligne : {"LOGO\t/a.bmp\t1e300\t1\t1\t1", "LOGO\t/a.bmp\t1\t-1001\t1\t1",
                              "LOGO\t/a.bmp\t1\t1\t1e10\t1", "LOGO\t/a.bmp\t1\t1\t1\t-1e300"})
        EXPECT_FALSE(Lit_ligne_logo_llb(QLatin1String(ligne), logo)) << ligne;
}

TEST(FichierLlb, DeselectionDansLaListeDuTransfert) {
    QDialog fenetre;
    // The function under test receives only a product code, so the window and its list have to be
    // found by these object names.
    fenetre.setObjectName(QStringLiteral("FRM_transfert"));
    auto* liste = new QListWidget(&fenetre);
    liste->setObjectName(foundation::Nom_element(QStringLiteral("LST_code"), 0));
    liste->setSelectionMode(QAbstractItemView::MultiSelection);
    // "A10" starts with the same characters as "A1" and must stay selected, so the code is
    // compared as a whole word. Of the two A1 rows, only the first is unselected.
    liste->addItems({QStringLiteral("A10 AUTRE"), QStringLiteral("A1 ALIMENT"), QStringLiteral("A1 ALIMENT BIS")});
    for (int i = 0; i < 3; ++i) liste->item(i)->setSelected(true);
    Deselectionne_dans_liste_transfert(QStringLiteral("A1"));
    EXPECT_TRUE(liste->item(0)->isSelected());
    EXPECT_FALSE(liste->item(1)->isSelected());
    EXPECT_TRUE(liste->item(2)->isSelected());
}

TEST(FichierLlb, PourcentagesDeLaComposition) {
    // The number, its decimal part, the "%" and the blanks before them go. A full stop after the
    // "%" goes too, but a number without "%" is part of the name and stays.
    EXPECT_EQ(Sans_pourcentage(QStringLiteral("Blé 45.5 %")), QStringLiteral("Blé"));
    EXPECT_EQ(Sans_pourcentage(QStringLiteral("Orge 20%.")), QStringLiteral("Orge"));
    EXPECT_EQ(Sans_pourcentage(QStringLiteral("Soja 48")), QStringLiteral("Soja 48"));
    EXPECT_EQ(Sans_pourcentage(QStringLiteral("12 %")), QStringLiteral("1"));  // never the first character
    EXPECT_EQ(Sans_pourcentage(QStringLiteral("%")), QStringLiteral("%"));

    // With this setting on, reading a label also rewrites its file when a composition block holds
    // percentages.
    foundation::configuration_site.ENLEVER_POURCENTAGES = true;
    // The block runs from the line after "Composition" to the blank line. Its two ingredients
    // become one line, so six lines in the file give five.
    const QStringList lignes = {Ligne_14(QStringLiteral("A1"), QStringLiteral("ALIMENT")),
                                Ligne_14(QStringLiteral("A1"), QStringLiteral("Composition")),
                                Ligne_14(QStringLiteral("A1"), QStringLiteral("  Blé 45.5 %")),
                                Ligne_14(QStringLiteral("A1"), QStringLiteral("Orge 20 %"), 2),
                                Ligne_14(QStringLiteral("A1"), QStringLiteral(" ")),
                                Ligne_14(QStringLiteral("A1"), QStringLiteral("Mode d'emploi"))};
    const QString chemin = Ecrit(QStringLiteral("C.LLB"), lignes);
    Lignes_simplifiees lues;
    ASSERT_EQ(Lit_etiquette_simplifiee(chemin, lues), 5);
    // The indentation of the first ingredient is dropped as well, and the names are joined with a
    // comma and a blank.
    EXPECT_EQ(lues[2].texte, QStringLiteral("Blé, Orge"));
    EXPECT_EQ(lues[2].marge, 2);  // the block's last line
    // The file keeps it: the joined line with every column followed by a tab.
    EXPECT_EQ(*platform::Lit_lignes_windows(chemin),
              (QStringList{lignes[0], lignes[1], Ligne_14(QStringLiteral("A1"), QStringLiteral("Blé, Orge"), 2) + "\t",
                           lignes[4], lignes[5]}));

    // Without a "COMPOSITION" line, or without a percentage in the block, the file is untouched.
    for (const QStringList& sans :
         {QStringList{lignes[0], lignes[2], lignes[5]},
          QStringList{lignes[1], Ligne_14(QStringLiteral("A1"), QStringLiteral("Blé")), lignes[4]}}) {
        // The first list has a percentage but no heading; the second has the heading but no
        // percentage.
        const QString autre = Ecrit(QStringLiteral("D.LLB"), sans);
        const QByteArray avant = testsupport::Lit_fichier(autre);
        EXPECT_EQ(Lit_etiquette_simplifiee(autre, lues), int(sans.size()));
        // Comparing the bytes also catches a rewrite that would only add a trailing tab.
        EXPECT_EQ(testsupport::Lit_fichier(autre), avant);
    }
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

TEST(FichierLlb, MarqueEtiquetteSac) {
    Type_ligne_etiquette_simplifiee l = Ligne_complete();
    // The line starts with another type than "S", so the mark must replace a value and not merely
    // fill an empty column.
    l.type_etiquette = QStringLiteral("V");
    // One full line, one of 14 columns and one logo row: the three shapes a marked file can hold.
    const QStringList lignes = {Ligne_texte_llb(l), Ligne_14(QStringLiteral("F210000S"), QStringLiteral("court")),
                                QStringLiteral("LOGO\t/logos/porc.bmp\t80.5\t2.25\t15\t12.125")};
    const QString chemin = Ecrit(QStringLiteral("F210000S.LLB"), lignes);
    ASSERT_TRUE(Marque_etiquette_sac(chemin));
    const QStringList marquees = *platform::Lit_lignes_windows(chemin);
    ASSERT_EQ(marquees.size(), 3);
    const QStringList avant = lignes[0].split(QLatin1Char('\t')), apres = marquees[0].split(QLatin1Char('\t'));
    ASSERT_EQ(apres.size(), 24);
    // Column 20 goes from "V" to "S"; the other 23 must come out as they went in.
    for (int c = 0; c < 24; ++c) EXPECT_EQ(apres[c], c == 20 ? QStringLiteral("S") : avant[c]) << c;
    // A logo row has no type column and is copied as it is.
    EXPECT_EQ(marquees[2], lignes[2]);
    Lignes_simplifiees lues;
    ASSERT_EQ(Lit_etiquette_simplifiee(chemin, lues), 2);
    // The 14-column line reads back as "S" too, so marking had to extend it as far as the type
    // column.
    for (const auto& lue : lues) EXPECT_EQ(lue.type_etiquette, QStringLiteral("S"));
    // The date and the two versions come after the type, and would be misread if marking had
    // shifted the columns.
    EXPECT_EQ(lues[0].date_etiquette, l.date_etiquette);
    EXPECT_EQ(lues[0].version_interne, 12);
    EXPECT_EQ(lues[0].version_etiquette, 2);

    Messages::Repondre(platform::Reponse::Ok);
    // A missing file gives one message and false.
    EXPECT_FALSE(Marque_etiquette_sac(testsupport::Chemin(QStringLiteral("X.LLB"))));
    EXPECT_EQ(Messages::Textes().size(), 1);
    Messages::Efface();
}

TEST(FichierLlb, NomDuFichier) {
    // French and an empty language both give the bare code; another language is added after "_".
    // Each forbidden character becomes one "_", so CR LF gives two, while dots are kept. Different
    // codes can therefore share a file name, which is why the exact code is noted separately by
    // Note_code_etiquette.
    const struct {
        const char *code, *langue, *chemin;
    } cas[] = {
        {"F210000", "FR", "/t/F210000.LLB"},
        {"F210000", "", "/t/F210000.LLB"},
        {"F210000", "NL", "/t/F210000_NL.LLB"},
        {"../A/B\\C", "FR", "/t/.._A_B_C.LLB"},
        // What no share or FTP server takes in a name: line breaks, controls, Windows' reserved.
        {"E22\r\n001", "FR", "/t/E22__001.LLB"},
        {"E22\t001\x7f", "FR", "/t/E22_001_.LLB"},
        {"A:B*C?D\"E<F>G|H", "FR", "/t/A_B_C_D_E_F_G_H.LLB"},
        {"E1", "N\rL", "/t/E1_N_L.LLB"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Chemin_fichier_llb(QStringLiteral("/t/"), QString::fromUtf8(c.code), QString::fromUtf8(c.langue)),
                  QString::fromUtf8(c.chemin))
            << c.chemin;
}
