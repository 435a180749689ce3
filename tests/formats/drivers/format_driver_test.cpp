// The shared driver frame: the format table, duplicate merging, and what a driver leaves behind
// when the RJE file cannot be read or the factory file cannot be written.
#include "formats/drivers/format_driver.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <limits>

#include "factories/record/factory_record.h"
#include "formats/drivers/format_table.h"
#include "formats/drivers/formats_fixture.h"
#include "formats/fixed_files/fixed_files.h"
#include "formats/recipe_csv/recipe_csv.h"
#include "formats/rje_destination/rje_destination.h"
#include "formats/tagged_files/tagged_files.h"
#include "formats/xml_formula/xml_formula.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/site_config.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

using namespace formats;
using formula::Type_formule;
using testformats::Exemple;
using testformats::Formats;
using testsupport::Messages;

namespace {

// Each row asks Nom_fichier_defaut for one code under the two site flags. DAT shows the choice:
// FORMULES.DAT by default, FORMULES.TXT with site_61, KELPO.DAT with gestion, while FAB keeps
// FAB10 either way. An empty name does not mean an unknown code: XML and RJE2 return one, yet
// Format_de_code finds both further down. Codes match by exact case, so "dat" yields an empty name
// like INCONNU.
TEST(Table_formats, NomsParDefautEtRegles) {
    struct Cas {
        const char* code;
        bool site_61;
        bool gestion;
        const char* nom;
    };
    const Cas cas[] = {
        {"FAB", false, false, "FAB10"},
        {"FAB", true, false, "FAB10"},
        {"LIM", true, false, "LIM"},
        {"DAT", false, false, "FORMULES.DAT"},
        {"DAT", true, false, "FORMULES.TXT"},
        {"DAT", false, true, "KELPO.DAT"},
        {"ZEFT", false, false, "FORMULES.ZEFT"},
        {"TRUMELIS", true, false, "FORMULES.TXT"},
        {"ALL", false, false, "FORMULES.ALL"},
        {"ALL", false, true, "RJE"},
        {"PR", false, true, "FORMULES.PR"},
        {"NC", false, false, "FORMULES.NC"},
        {"ALO", true, false, "FORMULES.TXT"},
        {"VERLAIX", true, false, "VERLAIX.TXT"},
        {"WUP", false, false, "FORMULES.DAT"},
        {"XML", false, false, ""},
        {"RJE", false, false, ""},
        {"RJE2", false, true, ""},
        {"CSV", false, false, "CR.CSV"},
        {"dat", false, false, ""},
        {"INCONNU", false, false, ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Nom_fichier_defaut(QString::fromLatin1(c.code), c.site_61, c.gestion), QString::fromLatin1(c.nom))
            << c.code << " site 61 " << c.site_61 << " gestion " << c.gestion;

    using S = Suppression_cible;
    struct Regle {
        const char* code;
        S suppression;
    };
    // The nine codes cover six different suppression values, so changing the rule of one of these
    // formats in the table fails here under its code.
    const Regle regles[] = {{"FAB", S::Oui},
                            {"LIM", S::Oui},
                            {"DAT", S::Oui},
                            {"TRUMELIS", S::Non},
                            {"ALL", S::Non},
                            {"ALO", S::Oui_avec_premiere_ligne},
                            {"WUP", S::Fichiers_correspondants},
                            {"XML", S::Sauf_dossier_usine},
                            {"RJE2", S::Par_formule}};
    for (const auto& r : regles) {
        const Format_formule* f = Format_de_code(QString::fromLatin1(r.code));
        // An ASSERT rather than an EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(f, nullptr) << r.code;
        EXPECT_EQ(f->suppression, r.suppression) << r.code;
    }
    EXPECT_EQ(Format_de_code(QStringLiteral("DAT"))->ecrivain_site_61, QStringLiteral("Ecrit_formule_DAT_61"));
    EXPECT_EQ(Format_de_code(QStringLiteral("RJE"))->pilote, QStringLiteral("Transfert_RJE_format_RJE"));
    EXPECT_EQ(Format_de_code(QStringLiteral("VERLAIX"))->pilote, QStringLiteral("Transfert_RJE_VERLAIX"));
    QStringList codes;
    for (const auto& f : Formats_formule()) codes << f.code;
    // removeDuplicates returns how many entries it took out, so 0 proves that no code appears
    // twice and that a lookup by code has one possible answer.
    EXPECT_EQ(codes.removeDuplicates(), 0);
}

// The record from Doublons has four lines in two groups, U1 and no factory code. Merging must
// leave two lines, each in the place of the first of its group and with that line's name and
// number; the shares and batch quantities are summed, here to 30 and 70 %. Lines are numbered from
// 1.
TEST(Fusion_doublons, PremiereLigneDeChaqueCodeGardeSaPlace) {
    Type_formule f = testformats::Doublons();
    Fusionne_doublons(f);
    ASSERT_EQ(f.nb_lignes, 2);
    EXPECT_EQ(f.lignes[1].code_usine_mp, QStringLiteral("U1"));
    EXPECT_EQ(f.lignes[1].nom_mp, QStringLiteral("MP 1"));
    EXPECT_EQ(f.lignes[1].numero_mp, 1);
    EXPECT_DOUBLE_EQ(f.lignes[1].pourcentage, 30);
    EXPECT_DOUBLE_EQ(f.lignes[1].quantite_batch, 300);
    // The lines without factory code merge too, into the first of them.
    EXPECT_EQ(f.lignes[2].code_usine_mp, QString());
    EXPECT_EQ(f.lignes[2].nom_mp, QStringLiteral("MP 2"));
    EXPECT_DOUBLE_EQ(f.lignes[2].pourcentage, 70);
    // The slot just past the new last line must be back to its default value, otherwise records
    // that hold the same lines would compare as different.
    EXPECT_EQ(f.lignes[3], formula::Type_ligne_mp{});

    // Three of a kind in a row, and nothing to merge.
    Type_formule g = testformats::Lignes(4);
    for (int i = 1; i <= 3; ++i) g.lignes[i].code_usine_mp = QStringLiteral("X");
    Fusionne_doublons(g);
    ASSERT_EQ(g.nb_lignes, 2);
    EXPECT_DOUBLE_EQ(g.lignes[1].pourcentage, 75);
    EXPECT_EQ(g.lignes[2].code_usine_mp, QStringLiteral("C4"));
    Type_formule h = testformats::Lignes(3);
    Fusionne_doublons(h);
    // With no code repeated, the merge must leave the whole record equal to a freshly built one,
    // not just the line count.
    EXPECT_EQ(h, testformats::Lignes(3));
}

TEST(Fusion_doublons, CommeLaFusionLigneParLigne) {
    // The merge as it reads line by line: each line compared with every later one, a match added
    // to it and removed, the lines after it moved up. The same record must come out, sums in the
    // same order to the last bit, whatever the pattern of codes, empty and null codes included.
    const auto Fusion_ligne_par_ligne = [](Type_formule& f) {
        auto& l = f.lignes;
        for (int i = 1; i <= f.nb_lignes; ++i)
            for (int j = i + 1; j <= f.nb_lignes;) {
                // QString's comparison treats a null and an empty string as equal, so lines with
                // either one merge together. "A", "a" and "A " stay three different codes.
                if (l[j].code_usine_mp != l[i].code_usine_mp) {
                    ++j;
                    // j moves on after a mismatch but not after a merge, because the removal
                    // brings the next unread line into slot j. Advancing there too would miss the
                    // second of two adjacent duplicates.
                    continue;
                }
                l[i].pourcentage += l[j].pourcentage;
                l[i].quantite_batch += l[j].quantite_batch;
                // With 4 lines and a match at j = 2, slots 3 and 4 are copied to 2 and 3. The
                // strict bound keeps k + 1 within the lines in use.
                for (int k = j; k < f.nb_lignes; ++k) l[k] = l[k + 1];
                // The post-decrement clears the old last slot and then lowers the count: with 4
                // lines, slot 4 is reset and nb_lignes becomes 3. The outer loops read the new
                // count on their next test.
                l[f.nb_lignes--] = formula::Type_ligne_mp{};
            }
    };
    const QString codes[] = {QStringLiteral("A"), QStringLiteral("B"),  QString(),          QStringLiteral(""),
                             QStringLiteral("a"), QStringLiteral("A "), QStringLiteral("C")};
    // A fixed seed makes the sequence the same on each run, so a failure reported for a given line
    // count and trial can be replayed.
    uint32_t graine = 31;
    for (const int n : {1, 2, 7, 30, 99, 100}) {
        for (int essai = 0; essai < 20; ++essai) {
            Type_formule f = testformats::Lignes(n);
            for (int i = 1; i <= n; ++i) {
                graine = graine * 1103515245u + 12345u;
                // The modulus goes from 2 to 7 as essai advances, and 7 is the size of codes:
                // trial 0 draws from A and B alone, trial 5 from the whole list. The shift drops
                // the low bits, which repeat with short periods in a generator of this kind.
                f.lignes[i].code_usine_mp = codes[(graine >> 8) % (essai % 6 + 2)];
                // Dividing by 997, and by 3 below, gives values that mostly have no exact binary
                // form, so adding them in another order can change the last bit and fail the exact
                // comparison.
                f.lignes[i].pourcentage = double(graine % 100000) / 997.0;
                f.lignes[i].quantite_batch = double(graine % 7919) / 3.0;
            }
            // The copy is taken before either merge runs, since both change their record in place.
            Type_formule attendue = f;
            Fusion_ligne_par_ligne(attendue);
            Fusionne_doublons(f);
            ASSERT_EQ(f, attendue) << n << " lignes, essai " << essai;
        }
    }
}

// Every driver, called on (RJE file, target).
struct Pilote {
    const char* nom;
    std::function<bool(const QString&, const QString&)> appel;
};

// Gives the drivers one common signature so that the failure tests can loop over them. VERLAIX and
// CSV take a third argument, fixed here by a lambda. Both parameters are strings, so swapping the
// RJE path and the target would still compile.
std::vector<Pilote> Pilotes() {
    return {
        {"FAB", Transfert_RJE_FAB},
        {"LIM", Transfert_RJE_LIM},
        {"DAT", Transfert_RJE_DAT},
        {"ZEFT", Transfert_RJE_ZEFT},
        {"TRUMELIS", Transfert_RJE_TRUMELIS},
        {"ALL", Transfert_RJE_ALL},
        {"PR", Transfert_RJE_PR},
        {"NC", Transfert_RJE_NC},
        {"ALO", Transfert_RJE_ALO},
        {"VERLAIX", [](const QString& r, const QString& c) { return Transfert_RJE_VERLAIX(r, c, false); }},
        {"WUP", Transfert_RJE_WUP},
        {"XML", Transfert_RJE_XML},
        {"CSV", [](const QString& r, const QString& c) { return Transfert_RJE_CSV(r, c, nullptr); }},
    };
}

// A second formula's file name is taken when it equals the first without regard to case, exactly
// as QString's case-insensitive comparison says: accents, letters whose folding is not their lower
// case, letters beyond the first plane, a lone surrogate.
TEST(Noms_pris, CommeLaComparaisonSansCasse) {
    const std::vector<std::pair<QString, QString>> paires = {
        {"1234.XML", "1234.xml"},
        {"PORC_LABEL.RJE", "porc_label.rje"},
        {"ÉTÉ.RJE", "été.rje"},
        {"STRASSE.RJE", "straße.rje"},
        {"ẞ.RJE", "ß.rje"},
        {"ΣΟΦΟΣ.RJE", "σοφος.rje"},
        {"ΣΟΦΟΣ.RJE", "σοφoς.rje"},
        {"İ.RJE", "i.rje"},
        {"I.RJE", "ı.rje"},
        {QString::fromUtf8("\xF0\x90\x90\x80.RJE"), QString::fromUtf8("\xF0\x90\x90\xA8.rje")},
        {QString(QChar(0xD801)) + "A", QString(QChar(0xD801)) + "a"},
        {"A.RJE", "A .RJE"},
        {"µ.RJE", "Μ.RJE"},
    };
    for (const auto& [a, b] : paires) {
        // A new register for each pair, so that a name taken by an earlier pair cannot cause a
        // refusal.
        Noms_pris pris;
        EXPECT_TRUE(pris.Prend(a)) << a.toStdString();
        // The expected answer comes from QString's own comparison instead of being written in the
        // list. For 1234.XML and 1234.xml it returns 0, so the second name must be refused; A.RJE
        // and "A .RJE" differ by a space, so the second must be accepted.
        EXPECT_EQ(pris.Prend(b), a.compare(b, Qt::CaseInsensitive) != 0) << a.toStdString() << " / " << b.toStdString();
        // The first name must still be held after the second was tried, whether that one was
        // accepted or refused.
        EXPECT_FALSE(pris.Prend(a)) << a.toStdString();
    }
}

// A line written through one stretch gives the bytes of its pieces appended one by one, whether
// the room asked for was right or none at all (each piece then makes its own), for texts longer
// than their frame, characters outside the code page and beyond the first plane, numbers that
// leave the mask's own writing (too large, not finite) and decimal separators of one character
// or two.
TEST(Troncon_octets, CommeLesMorceauxAjoutesUnAUn) {
    const QString longue(40000, QLatin1Char('x'));
    const std::vector<QString> textes = {"",
                                         "MAIS",
                                         "TOURTEAU DE SOJA 48",
                                         "ÉTÉ €",
                                         "a,b|c",
                                         QString::fromUtf8("clð"
                                                           "f"),
                                         "中",
                                         longue};
    const std::vector<double> nombres = {0,    -0.0004, 12.3456, 99.99995,
                                         -3.5, 1e20,    -1e300,  std::numeric_limits<double>::quiet_NaN()};
    const std::vector<QString> masques = {"00.000", "##0.0000", "0.00%"};
    // Reference for a framed text: cut to l UTF-16 units, encoded, then filled with spaces up to l
    // units. MAIS in a width of 24 gets 20 spaces, after it when a_gauche is true and before it
    // otherwise. A width of 0 adds nothing.
    const auto Cadre_seul = [](QByteArray& o, const QString& t, int l, bool a_gauche) {
        const QByteArray b = platform::Encode_windows(t.left(std::max(l, 0)));
        const QByteArray remplissage(std::max<qsizetype>(std::max(l, 0) - t.size(), 0), ' ');
        o += a_gauche ? b + remplissage : remplissage + b;
    };
    // Reference for a framed number: right-aligned, and cut on the right when too long. Six bytes
    // in a width of 8 get two leading spaces; nine bytes in a width of 6 keep their first six.
    const auto Nombre_seul = [](QByteArray& o, double v, const QString& masque, int l) {
        const QByteArray b = platform::Encode_windows(platform::Format_nombre(v, masque));
        o += b.size() >= l ? b.left(l) : QByteArray(l - b.size(), ' ') + b;
    };
    for (const QString& separateur : {QStringLiteral("."), QStringLiteral(","), QStringLiteral("::")}) {
        // The separator is a global shared with other code, so it is set before the masks are
        // built and the numbers written, and put back to a point at the end of the test.
        platform::parametres_regionaux.separateur_decimal = separateur;
        // The two sizes are the extremes: no room at all, and more than the roughly 41,400 bytes
        // written below, 40,000 of which come from the long text.
        for (const qsizetype place : {qsizetype(0), qsizetype(100000)}) {
            // Both buffers start with the same prefix, which shows that the stretch adds after
            // existing bytes and leaves them as they were.
            QByteArray attendu = "debut|", octets = attendu;
            {
                // The stretch lives in its own block, and octets is compared after that block has
                // ended. Keep this order: the array is not to be read while the stretch is still
                // writing to it.
                Troncon_octets t(octets, place);
                for (const QString& texte : textes)
                    for (const int largeur : {0, 4, 24}) {
                        // Width 4 aligns to the right, widths 0 and 24 to the left, so both
                        // alignments are covered without another loop.
                        t.Cadre(texte, largeur, largeur != 4);
                        Cadre_seul(attendu, texte, largeur, largeur != 4);
                        // The mark after each piece keeps an error of width from being hidden by
                        // the spaces of the next piece.
                        t.Octets("|");
                        attendu += '|';
                    }
                for (const QString& masque : masques) {
                    const platform::Masque_nombre m(masque);
                    for (const double v : nombres)
                        for (const int largeur : {0, 6, 8, 30}) {
                            t.Nombre_cadre(v, m, largeur);
                            Nombre_seul(attendu, v, masque, largeur);
                            t.Octet(';');
                            attendu += ';';
                        }
                }
                t.Texte(longue);
                attendu += platform::Encode_windows(longue);
                t.Repete('-', 3);
                attendu += "---";
            }
            ASSERT_EQ(octets, attendu) << place << " " << qPrintable(separateur);
        }
    }
    platform::parametres_regionaux.separateur_decimal = QStringLiteral(".");
}

// The slots of a fixed layout keep their width whatever the text: cut to it, or left in the
// slot's filling on the right or on the left, wide slots included, a character outside the code
// page one byte whatever its UTF-16 units.
TEST(Troncon_octets, LesCasesGardentLeurLargeur) {
    const QString longue(200, QLatin1Char('x'));
    const std::vector<QString> textes = {"", "MAIS", "TOURTEAU DE SOJA 48", "ÉTÉ €", "\U0001F33EV1", longue};
    for (const int largeur : {1, 4, 24, 80})
        for (const bool a_gauche : {true, false})
            for (const QString& texte : textes) {
                QByteArray octets = "<";
                {
                    Troncon_octets t(octets, 0);
                    // Asks for two adjacent slots filled with dots and gets a pointer to the
                    // first. The pointer is used before the next write through t, which may need
                    // more room and move the bytes.
                    char* const cases = t.Cases(2, largeur, '.');
                    // Writes to the second slot alone. The first must remain all dots and '>' must
                    // follow directly, so text running over either edge of the slot shows up in
                    // the comparison.
                    Troncon_octets::Dans_case(cases + largeur, texte, largeur, a_gauche);
                    t.Octet('>');
                }
                const QByteArray texte_octets = platform::Encode_windows(texte.left(largeur));
                // The filling is counted on encoded bytes, not on UTF-16 units as in the previous
                // test. The emoji followed by V1 is four units but three bytes, so in a width of 4
                // one dot is left; counting units would leave none and make the slot one byte
                // short.
                const QByteArray remplissage(largeur - texte_octets.size(), '.');
                const QByteArray attendu = "<" + QByteArray(largeur, '.') +
                                           (a_gauche ? texte_octets + remplissage : remplissage + texte_octets) + ">";
                ASSERT_EQ(octets, attendu) << largeur << " " << a_gauche << " " << qPrintable(texte.left(30));
            }
}

// Fixture for the failure tests: it extends Formats with the unattended setting and a factory
// folder under the test's own folder. The base SetUp runs first, before dossier is used to build
// that path.
class Pilotes_en_echec : public Formats {
protected:
    void SetUp() override {
        Formats::SetUp();
        // The unattended mode: the reader's and the writers' boxes stay silent.
        foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
        factories::usine.CHEMIN_FICHIER_FORM_DEST_USINE = dossier + QStringLiteral("usine/");
    }
};

// Gives each driver an RJE path that does not exist and a target that already has content. The
// driver must return false, leave the target byte for byte as it was and attach nothing.
TEST_F(Pilotes_en_echec, FichierRjeIlliblePrecedentFichierGardeEtRienNeJoint) {
    const QString ancien = dossier + QStringLiteral("ANCIEN.TXT");
    for (const auto& p : Pilotes()) {
        testsupport::Ecrit_fichier(ancien, "formules d'hier\r\n");
        Nb_fichiers_joints = 0;
        fichiers_joints.clear();
        // With a formula already in memory, a driver that carried on after the failed read would
        // have something to write, and the check on the old file would reveal it.
        formula::formules_lues = {Exemple()};  // left over from an earlier send
        EXPECT_FALSE(p.appel(dossier + QStringLiteral("ABSENT.RJE"), ancien)) << p.nom;
        EXPECT_EQ(testsupport::Lit_fichier(ancien), QByteArray("formules d'hier\r\n")) << p.nom;
        EXPECT_EQ(Nb_fichiers_joints, 0) << p.nom;
        EXPECT_TRUE(fichiers_joints.isEmpty()) << p.nom;
    }
}

// Each driver meets two targets it cannot write: one in a folder that does not exist, which it
// must not create, and one that is read-only, whose content must survive. Neither may count as an
// attached file.
TEST_F(Pilotes_en_echec, CibleImpossibleAEcrireLePiloteLeDitEtLAncienFichierReste) {
    const QString rje = Rje({Exemple()});
    for (const auto& p : Pilotes()) {
        // A folder that does not exist.
        const QString absent = dossier + QStringLiteral("absent/FORMULES");
        Fixe_fichiers_joints({});
        EXPECT_FALSE(p.appel(rje, absent)) << p.nom;
        EXPECT_FALSE(QDir(dossier + QStringLiteral("absent")).exists()) << p.nom;
        EXPECT_EQ(Nb_fichiers_joints, 0) << p.nom;

        // A file the factory's system marked read-only.
        const QString bloque = dossier + QStringLiteral("BLOQUE.TXT");
        // The previous driver's turn left this file read-only, so write access is restored before
        // the content is written again. On the first turn the file does not exist yet and the call
        // simply fails, without consequence.
        QFile::setPermissions(bloque, QFile::ReadOwner | QFile::WriteOwner);
        testsupport::Ecrit_fichier(bloque, "formules d'hier\r\n");
        QFile::setPermissions(bloque, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        testsupport::Messages::Efface();
        EXPECT_FALSE(p.appel(rje, bloque)) << p.nom;
        EXPECT_EQ(testsupport::Lit_fichier(bloque), QByteArray("formules d'hier\r\n")) << p.nom;
        EXPECT_EQ(Nb_fichiers_joints, 0) << p.nom;
        // The trailing star and the Hidden filter also catch files whose names extend the
        // target's, such as a temporary copy beside it; the exact list allows the target alone.
        EXPECT_EQ(QDir(dossier).entryList({QStringLiteral("BLOQUE.TXT*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("BLOQUE.TXT")})
            << p.nom << ": no temporary file left behind";
    }
}

// Calls the writers directly, without a driver or an RJE file, to check that they return the
// failure themselves.
TEST_F(Pilotes_en_echec, EcrivainsSeulsRapportentLEchec) {
    const QString absent = dossier + QStringLiteral("absent/FORMULES");
    using Ecrivain = std::function<bool(Type_formule&, const QString&)>;
    const std::pair<const char*, Ecrivain> ecrivains[] = {
        {"FAB", Ecrit_formule_FAB},
        {"LIM", Ecrit_formule_LIM},
        {"DAT", Ecrit_formule_DAT},
        {"DAT_61", Ecrit_formule_DAT_61},
        {"ZEFT", Ecrit_formule_ZEFT},
        {"TRUMELIS", Ecrit_formule_TRUMELIS},
        {"ALL", Ecrit_formule_ALL},
        {"PR", Ecrit_formule_PR},
        {"NC", Ecrit_formule_NC},
        {"ALO", Ecrit_formule_ALO},
        {"VERLAIX", [](Type_formule& f, const QString& c) { return Ecrit_formule_VERLAIX(f, c, false); }},
        {"WUP", Ecrit_formule_WUP},
        {"XML", Ecrit_formule_XML},
    };
    for (const auto& [nom, ecrivain] : ecrivains) {
        Type_formule f = Exemple();
        EXPECT_FALSE(ecrivain(f, absent)) << nom;
        // A second, new record, because a writer receives it by reference and may merge its lines.
        // Succeeding in an existing folder shows that the earlier refusal came from the missing
        // folder and not from the formula.
        Type_formule g = Exemple();
        EXPECT_TRUE(ecrivain(g, dossier + QString::fromLatin1(nom))) << nom;
    }
}

// A file that cannot be written is said, with why; nothing of it counts as delivered.
TEST_F(Formats, FichierImpossibleAEcrireDitPourquoi) {
    const QString rje = Rje({Exemple()});
    const QString bloque = dossier + QStringLiteral("BLOQUE.DAT");
    testsupport::Ecrit_fichier(bloque, "formules d'hier\r\n");
    QFile::setPermissions(bloque, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Creates a folder bearing the target's name, for the third case: the path exists but cannot
    // be opened as a file.
    QDir().mkpath(dossier + QStringLiteral("DOSSIER.DAT"));
    const std::pair<QString, QString> cas[] = {
        {dossier + QStringLiteral("absent/FORMULES.DAT"), QStringLiteral("le dossier n'existe pas")},
        {bloque, QStringLiteral("le fichier est protégé en écriture")},
        {dossier + QStringLiteral("DOSSIER.DAT"), QStringLiteral("un dossier porte ce nom")},
    };
    for (const auto& [cible, raison] : cas) {
        // Cleared for each target, so that the list compared below holds this case's message
        // alone.
        Messages::Efface();
        Fixe_fichiers_joints({});
        formules_livrees.clear();
        Messages::Repondre(platform::Reponse::Ok);
        EXPECT_FALSE(Transfert_RJE_DAT(rje, cible));
        EXPECT_EQ(Messages::Textes(), QStringList{"Impossible d'écrire le fichier " + cible + " : " + raison + " !"});
        EXPECT_TRUE(fichiers_joints.isEmpty());
        EXPECT_TRUE(formules_livrees.empty());
    }
    // Checked once after the loop, so it also covers the cases that ran after the read-only one.
    EXPECT_EQ(testsupport::Lit_fichier(bloque), QByteArray("formules d'hier\r\n"));
}

// A writer called alone adds its lines after what the file already holds: AVANT stays first. The
// percentages come out with three whole digits and three decimals, 60.5 as 060.500.
TEST_F(Formats, EcrivainSeulAjouteAuFichierExistant) {
    const QString chemin = dossier + QStringLiteral("FORMULES.DAT");
    testsupport::Ecrit_fichier(chemin, "AVANT\r\n");
    Type_formule f = Exemple();
    ASSERT_TRUE(Ecrit_formule_DAT_61(f, chemin));
    EXPECT_EQ(testformats::Lignes_crlf(chemin),
              QStringList({"AVANT", "G1234\tALIMENT VEAU 2\t7", " 2 ", "V120\t060.500", "M0450\t039.500"}));
}

}  // namespace

namespace {

// Passes the same four-line record with duplicates to each add function and reads the line count
// left in it: 2 where the format merges, 4 where it does not. DAT merges but its site 61 variant
// does not. The second part checks that a merge stays out of the next transfer.
TEST_F(Formats, SeulsDatVerlaixWupEtXmlFusionnentEtAucunAutreFormatNeLeVoit) {
    using Ajout = std::function<bool(Type_formule&, Fichier_formules&)>;
    // Adapts a writer that takes a path to the signature of the table and ignores the shared file
    // object. The function pointer is captured by value, so the returned lambda stays valid after
    // Par_fichier has returned.
    const auto Par_fichier = [](bool (*ecrit)(Type_formule&, const QString&)) -> Ajout {
        return [ecrit](Type_formule& f, Fichier_formules&) {
            return ecrit(f, testsupport::Chemin(QStringLiteral("DOC.XML")));
        };
    };
    const std::tuple<const char*, Ajout, int> cas[] = {
        {"FAB", Ajoute_formule_FAB, 4},
        {"LIM", Ajoute_formule_LIM, 4},
        {"DAT", Ajoute_formule_DAT, 2},
        {"DAT_61", Ajoute_formule_DAT_61, 4},
        {"ZEFT", Ajoute_formule_ZEFT, 4},
        {"TRUMELIS", Ajoute_formule_TRUMELIS, 4},
        {"ALL", Ajoute_formule_ALL, 4},
        {"PR", Ajoute_formule_PR, 4},
        {"NC", Ajoute_formule_NC, 4},
        {"ALO", Ajoute_formule_ALO, 4},
        {"VERLAIX", [](Type_formule& f, Fichier_formules& x) { return Ajoute_formule_VERLAIX(f, x, false); }, 2},
        {"WUP", Ajoute_formule_WUP, 2},
        {"XML", Par_fichier(Ecrit_formule_XML), 2},
    };
    for (const auto& [nom, ajout, lignes] : cas) {
        // Built again for each format, since a merge shortens the record in place and the next
        // format would start from two lines.
        Type_formule f = testformats::Doublons();
        Fichier_formules fichier;
        ASSERT_TRUE(ajout(f, fichier)) << nom;
        EXPECT_EQ(f.nb_lignes, lignes) << nom;
    }

    // A driver that merges leaves the transfer's RJE file as it was: the next format reads 4 lines.
    const QString rje = Rje({testformats::Doublons()});
    ASSERT_TRUE(Transfert_RJE_DAT(rje, dossier + QStringLiteral("FORMULES.DAT")));
    // LIM must come after DAT: formules_lues then shows what LIM read, and its four lines prove
    // that DAT's merge reached neither the RJE file nor the next reading.
    ASSERT_TRUE(Transfert_RJE_LIM(rje, dossier + QStringLiteral("LIM")));
    EXPECT_EQ(formula::formules_lues.at(0).nb_lignes, 4);
}

}  // namespace
