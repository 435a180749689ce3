// The transfer window's actions on the open factory: printing the ticked formulas to the PDF
// printer, forcing versions as produced in the formulation stand-in, deleting formula files, and
// what the detail, label and supplementation windows are handed.
#include "transfer/actions/transfer_actions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <set>

#include "common/testsupport.h"
#include "formula/reader/formula_reader.h"
#include "foundation/startup/label_station_config.h"
#include "platform/ui/printing.h"
#include "transfer/lists/list_lines.h"
#include "transfer/lists/list_queries.h"
#include "transfer/opening/factory_opening.h"
#include "transfer/opening/transfer_fixture.h"

using namespace transfer;
using factories::usine;
using platform::Reponse;
using testsupport::Messages;

namespace {

class Actions : public Usines_transfert {
protected:
    // The base SetUp runs first because the UPDATE below only touches rows that exist: the three
    // SP rows are not inserted here. The word processor is switched off by default; a test that
    // wants it turns it on for itself.
    void SetUp() override {
        Usines_transfert::SetUp();
        foundation::configuration_site.WORD_PRESENT = false;
        auto f = platform::Connexion::Ouvre_substitut_oracle(formulation, QStringLiteral("ORBEN"));
        // A composition for each version awaiting production, with the site's raw-material codes.
        for (int k = 1; k <= 3; ++k) {
            // For k = 2 this is version 35000002, with codes "U2,G2" and materials 102 at 70 and
            // 202 at 30, so each composition adds up to 100.
            const int sp = 35000000 + k;
            f->Execute(QStringLiteral("UPDATE SP SET CODE_ADM = ?, BATCHQ = 4000 WHERE NR = ?"),
                       {QStringLiteral("U%1,G%1").arg(k), sp});
            // The material numbers differ from one version to the next, so the six inserts into GS
            // do not collide and a name such as "MATIERE 101" in a printout can only come from
            // version 35000001.
            const QList<std::pair<int, double>> lignes = {{100 + k, 70}, {200 + k, 30}};
            for (const auto& [gs, part] : lignes) {
                f->Execute(QStringLiteral("INSERT INTO GS (NR,NM) VALUES (?,?)"),
                           {gs, QStringLiteral("MATIERE %1").arg(gs)});
                // The codes are filed under SY_NR 35, the same value the composition rows carry
                // below; the two must stay equal for a material to be matched with its codes.
                f->Execute(QStringLiteral("INSERT INTO SY_GS (SY_NR,GS_NR,CODE_ADM) VALUES (35,?,?)"),
                           {gs, QStringLiteral("M%1,GM%1").arg(gs)});
                // The material number is bound twice, as GS_NR and as GS_NR_BASIS, so each
                // material is its own basis.
                f->Execute(QStringLiteral("INSERT INTO ST_PFO_GS (SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL) "
                                          "VALUES (?,10,?,?,35,?)"),
                           {sp, gs, gs, part});
            }
        }
        f->Ferme();
    }
    // Opens SAINT-MALO (site `site`) and gives the lines of "A produire".
    QStringList Ouvre(const QString& site = QStringLiteral("35"),
                      const std::function<void(factories::Type_configuration_usine&)>& regle = {}) {
        Usine(1, "SAINT-MALO", site, regle);
        Usine(2, "DINAN", site);
        Presentation_transfert p = Presentation_chargement();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The message texts collected so far are shown if the opening fails.
        EXPECT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Ouverte)
            << Messages::Textes().join('|').toStdString();
        return A_produire();
    }
    // Builds the list again on each call, so a test calls it after changing a date or the site
    // code to see the effect.
    static QStringList A_produire() {
        return Liste_formules(Etat_production::A_produire, Tri_formules(Etat_production::A_produire, true), false);
    }
    // The PDF printer writes each document into the test's folder.
    QString Imprimante_pdf() {
        EXPECT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
        const QString dossier = testsupport::Chemin(QStringLiteral("pdf/"));
        QDir().mkpath(dossier);
        platform::Fixe_dossier_pdf(dossier);
        platform::Fixe_fichier_sortie(QString());
        return dossier;
    }
    // QDir::Time puts the newest first and Reversed turns that round, so the oldest document is at
    // index 0 and the results follow the order of printing.
    static QStringList Pdfs(const QString& dossier) {
        QStringList r;
        for (const QFileInfo& f :
             QDir(dossier).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            r << f.absoluteFilePath();
        return r;
    }
    // Runs of spaces and line breaks become one space, so a phrase is found even where the PDF
    // text breaks it over two lines.
    static QString Simplifie(const QString& texte) { return texte.simplified(); }
};

}  // namespace

TEST_F(Actions, ImpressionDesFormulesCocheesSurLImprimantePdf) {
    const QStringList lignes = Ouvre();
    ASSERT_EQ(lignes.size(), 3);
    usine.IMPRESSION_FORM_TYPE = QStringLiteral("MIX");
    usine.IMPRESSION_FORM_ANALYSE = false;
    const QString dossier = Imprimante_pdf();

    // Nothing current in the list: nothing printed.
    EXPECT_EQ(Imprime_formules({lignes[0]}, false, {}), 0);
    EXPECT_TRUE(Pdfs(dossier).isEmpty());

    // The first and third lines are ticked, leaving a gap: printing the first two lines, or
    // everything between the ticks, would put 35000002 in the second document and fail below. The
    // result is the number of formulas printed.
    EXPECT_EQ(Imprime_formules({lignes[0], lignes[2]}, true, {}), 2);
    const QStringList pdfs = Pdfs(dossier);
    // Fatal, since the lines below index both documents.
    ASSERT_EQ(pdfs.size(), 2);
    const QString premier = Simplifie(testsupport::Texte_pdf(pdfs[0]));
    const QString second = Simplifie(testsupport::Texte_pdf(pdfs[1]));
    EXPECT_TRUE(premier.contains(QStringLiteral("Feuille de mélange"))) << premier.toStdString();
    EXPECT_TRUE(premier.contains(QStringLiteral("35000001"))) << premier.toStdString();
    EXPECT_TRUE(premier.contains(QStringLiteral("MATIERE 101"))) << premier.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("35000003"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("35000002")));
    // The work file of the print is gone once printed.
    EXPECT_TRUE(QDir(foundation::REP_TEMP).entryList({QStringLiteral("RJE35_*.TMP")}, QDir::Files).isEmpty());
}

// With the word processor, the mixing document is made on the site's model in the work folder,
// printed whole, the analyses included, then removed with the selection's RJE file.
TEST_F(Actions, ImpressionParLeTraitementDeTexte) {
    const QStringList lignes = Ouvre();
    foundation::configuration_site.WORD_PRESENT = true;
    foundation::repertoire_modeles = testsupport::Chemin(QStringLiteral("modeles/"));
    QDir().mkpath(foundation::repertoire_modeles);
    // The model is a bare RTF text with one font and no content of its own, so the words looked
    // for in the PDF must come from the print itself.
    testsupport::Ecrit_fichier(foundation::repertoire_modeles + QStringLiteral("MODELE_RJE.DOC"),
                               "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n{\\fonttbl{\\f0\\fmodern Courier "
                               "New;}}\r\n\\f0\\fs20\r\n}\r\n");
    const QString dossier = Imprimante_pdf();
    EXPECT_EQ(Imprime_formules({lignes[1]}, true, {}), 1) << Messages::Textes().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(foundation::REP_TEMP + QStringLiteral("TOTO.DOC")));
    // The pattern is wider than in the previous test: no RJE temporary file may remain, whatever
    // its site or number.
    EXPECT_TRUE(QDir(foundation::REP_TEMP).entryList({QStringLiteral("RJE*.TMP")}, QDir::Files).isEmpty());
    const QStringList pdfs = Pdfs(dossier);
    ASSERT_EQ(pdfs.size(), 1);
    const QString texte = Simplifie(testsupport::Texte_pdf(pdfs[0]));
    EXPECT_TRUE(texte.contains(QStringLiteral("MIX Feuille de mélange"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("35000002"))) << texte.toStdString();
}

// Site 30 prints its preparation sheet, whatever the word processor.
TEST_F(Actions, ImpressionAuSite30) {
    const QStringList lignes = Ouvre(QStringLiteral("30"));
    // The stand-in's versions belong to site 35: read them as the site's own.
    ASSERT_TRUE(lignes.isEmpty());
    // The site code is changed only while the list is read, which yields lines to print from
    // versions that belong to site 35.
    usine.CODE_USINE_ORBEN = QStringLiteral("35");
    const QStringList a_produire = A_produire();
    ASSERT_FALSE(a_produire.isEmpty());
    // Back to 30 before printing: the code in force at the time of the print is what must lead to
    // the preparation sheet.
    usine.CODE_USINE_ORBEN = QStringLiteral("30");
    // Turned on so that the test also shows the word processor does not take over at this site.
    foundation::configuration_site.WORD_PRESENT = true;
    const QString dossier = Imprimante_pdf();
    Imprime_formules({a_produire[0]}, true, {});
    const QStringList pdfs = Pdfs(dossier);
    ASSERT_EQ(pdfs.size(), 1) << Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(Simplifie(testsupport::Texte_pdf(pdfs[0])).contains(QStringLiteral("BON POUR LA MISE EN PLACE")));
}

TEST_F(Actions, ImpressionSelonLOrigine) {
    Ouvre();
    const QString dossier = Imprimante_pdf();
    // A text origin prints only RJE files; another origin asks for a formula.
    usine.TYPE_ORIGINE = QStringLiteral("TEXTE");
    // The file line passed as third argument is not printed under this format, and the refusal is
    // silent: the result is 0 and no message appears.
    usine.FORMAT_FICHIER_FORM = QStringLiteral("ALL");
    EXPECT_EQ(Imprime_formules({}, true, {QStringLiteral("F1 (0)")}), 0);
    EXPECT_TRUE(Messages::Textes().isEmpty());
    usine.TYPE_ORIGINE = QStringLiteral("NUTRICIEL");
    // The reply has to be queued before the call, which shows its message box and waits for an
    // answer. With both lists empty, the result is 0 after exactly one message.
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Imprime_formules({}, true, {}), 0);
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Commencez par sélectionner une formule !")});
    EXPECT_TRUE(Pdfs(dossier).isEmpty());
}

// Each temporary file gets a name no other file bears; the number is not bound to 16 bits.
TEST_F(Actions, NomsDeFichiersTemporairesUniques) {
    // The factory must be open first, as the "35" in the expected names is its site code.
    Ouvre();
    QDir().mkpath(foundation::REP_TEMP);
    std::set<QString> noms;
    const QRegularExpression forme(QStringLiteral("^RJE35_[0-9]+\\.TMP$"));
    bool grand = false;
    for (int i = 0; i < 200; ++i) {
        const QString chemin = Nom_fichier_rje_temporaire();
        ASSERT_TRUE(chemin.startsWith(foundation::REP_TEMP)) << chemin.toStdString();
        const QString nom = QFileInfo(chemin).fileName();
        EXPECT_TRUE(forme.match(nom).hasMatch()) << nom.toStdString();
        // The function only proposes a name and does not create the file. The test writes it just
        // below, so that the following calls find the name taken.
        EXPECT_FALSE(QFileInfo::exists(chemin));
        // For "RJE35_40000.TMP", mid(6) leaves "40000.TMP" and chopped(4) leaves "40000", which is
        // above 32767. One such number among the 200 is enough, since small ones are allowed too.
        grand = grand || nom.mid(6).chopped(4).toLongLong() > 32767;
        testsupport::Ecrit_fichier(chemin, "x");
        noms.insert(chemin);
    }
    // A set drops duplicates, so 200 entries after 200 rounds means that no name came back.
    EXPECT_EQ(noms.size(), 200u);
    EXPECT_TRUE(grand);
}

TEST_F(Actions, ForcageEnProductionAu1erJanvier2000) {
    const QStringList lignes = Ouvre();
    ASSERT_EQ(lignes.size(), 3);
    // This connection stays open to the end of the test, because the dates lambda captures it by
    // reference and reads through it before and after each attempt.
    auto base = platform::Connexion::Ouvre_substitut_oracle(formulation, QStringLiteral("ORBEN"));
    // Gives one text per version, its fields joined by "|", in order of SP_NR: index 1 is
    // therefore 35000002, the version forced below.
    const auto dates = [&] {
        return testsupport::Lignes(base, QStringLiteral("SELECT SP_NR, DT_PD FROM ST_PFO ORDER BY SP_NR"));
    };
    const QStringList avant = dates();

    // Nothing selected, then a No: nothing changes.
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Force_formules({}));
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Commencez par sélectionner au moins une formule !")});
    Messages::Efface();
    // A No is an answer to the confirmation, so the question is recorded but the call returns
    // false and the dates must be identical to those read at the start.
    Messages::Repondre(Reponse::Non);
    EXPECT_FALSE(Force_formules({lignes[1]}));
    EXPECT_EQ(Messages::Textes(),
              QStringList{QStringLiteral(
                  "Etes-vous sûr de vouloir passer ces formules à l'état 'produites' sans les transférer ?")});
    EXPECT_EQ(dates(), avant);

    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    EXPECT_TRUE(Force_formules({lignes[1]}));
    // The confirmation is the only message: a successful forcing announces nothing more.
    EXPECT_EQ(Messages::Textes().size(), 1) << Messages::Textes().join('|').toStdString();
    const QStringList apres = dates();
    ASSERT_EQ(apres.size(), 3);
    // The neighbours on both sides are compared whole, to show that the update is limited to the
    // selected version.
    EXPECT_EQ(apres[0], avant[0]);
    EXPECT_TRUE(apres[1].startsWith(QStringLiteral("35000002|2000-01-01"))) << apres[1].toStdString();
    EXPECT_EQ(apres[2], avant[2]);
    // "A produire" no longer lists the forced version.
    const QStringList reste = A_produire();
    ASSERT_EQ(reste.size(), 2);
    // -1 means that the version is not found among the lines.
    EXPECT_EQ(Cherche_ligne_formule(reste, QStringLiteral("35000002")), -1);

    // The date set back: the version is to produce again.
    base->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL WHERE SP_NR = 35000002"));
    // Clearing DT_PD alone brings the list from 2 back to 3 lines, so this date is what decides
    // whether a version is listed.
    EXPECT_EQ(A_produire().size(), 3);
    base->Ferme();
}

TEST_F(Actions, SuppressionDeFichiersFormules) {
    Ouvre();
    const QString dossier = testsupport::Chemin(QStringLiteral("sources"));
    QDir().mkpath(dossier);
    const auto fichier = [&](const char* nom) { return dossier + QStringLiteral("/") + QLatin1String(nom); };
    for (const char* nom : {"A1.RJE", "B2.RJE", "C3.RJE"}) testsupport::Ecrit_fichier(fichier(nom), "x");
    // The lines are built with the same function as the list's own lines, so the deletion has to
    // recover the file name from the displayed text.
    const QStringList deux = {Ligne_fichier_formule(QStringLiteral("A1")), Ligne_fichier_formule(QStringLiteral("B2"))};

    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Supprime_fichiers_formules({}, dossier, QStringLiteral("RJE")));
    EXPECT_EQ(Messages::Textes(),
              QStringList{QStringLiteral("Commencez par sélectionner des fichiers formules à supprimer !")});

    // One deletion attempt: the selected lines, the queued replies, the first question expected,
    // and whether A1.RJE must be gone afterwards.
    struct Cas {
        QStringList lignes;
        std::initializer_list<Reponse> reponses;
        const char* question;
        bool supprimes;
    };
    // The files are written once, before the loop, so the case that really deletes comes last. A
    // Yes followed by a No deletes nothing, which shows that there are two confirmations; the
    // first question is in the singular for a single line.
    for (const Cas& c : {
             Cas{deux,
                 {Reponse::Oui, Reponse::Non},
                 "Etes-vous sûr de vouloir supprimer ces fichiers formules ?",
                 false},
             Cas{deux, {Reponse::Non}, "Etes-vous sûr de vouloir supprimer ces fichiers formules ?", false},
             Cas{{deux[0]},
                 {Reponse::Oui, Reponse::Oui},
                 "Etes-vous sûr de vouloir supprimer ce fichier formule ?",
                 true},
         }) {
        Messages::Efface();
        Messages::Repondre(c.reponses);
        EXPECT_EQ(Supprime_fichiers_formules(c.lignes, dossier, QStringLiteral("RJE")), c.supprimes);
        ASSERT_FALSE(Messages::Textes().isEmpty());
        EXPECT_EQ(Messages::Textes()[0], QString::fromUtf8(c.question));
        EXPECT_EQ(QFileInfo::exists(fichier("A1.RJE")), !c.supprimes);
        // B2.RJE survives all three cases: the first two are refused, and the third selects only
        // A1.RJE.
        EXPECT_TRUE(QFileInfo::exists(fichier("B2.RJE")));
    }
    // A file already gone is named; the others are deleted all the same.
    Messages::Efface();
    // Two confirmations, then the Ok that closes the message about A1.RJE, already deleted by the
    // last case above. That makes the three messages counted below.
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    EXPECT_TRUE(Supprime_fichiers_formules(deux, dossier, QStringLiteral("RJE")));
    EXPECT_FALSE(QFileInfo::exists(fichier("B2.RJE")));
    // C3.RJE was in the folder but in no selection, so it must never be touched.
    EXPECT_TRUE(QFileInfo::exists(fichier("C3.RJE")));
    ASSERT_EQ(Messages::Textes().size(), 3);
    EXPECT_TRUE(Messages::Textes()[2].startsWith(QStringLiteral("Impossible de supprimer le fichier ")));
    EXPECT_TRUE(Messages::Textes()[2].contains(QStringLiteral("A1.RJE")));
}

// Needs no fixture, as it only takes list lines apart. Lines are made by the list functions and
// then read back, so a change of layout on one side alone shows up here.
TEST(ActionsLignes, CeQueRecoiventLesFenetres) {
    const QString formule =
        Ligne_liste_formules({QStringLiteral("ALIMENT PORC"), QStringLiteral("35000012"), QStringLiteral("4"),
                              QDateTime(QDate(2026, 12, 1), QTime(8, 0)), QStringLiteral("17")});
    EXPECT_EQ(Detail_de_ligne_formule(formule),
              (Detail_formule{QStringLiteral("ALIMENT PORC"), QStringLiteral("35000012"), QStringLiteral("4"),
                              QStringLiteral("17"), QStringLiteral("ORBEN")}));
    // "0000123   (0)" becomes "123": the leading zeros and the bracketed suffix go. The fields a
    // file line cannot supply stay empty, and the extension takes the place of the origin.
    EXPECT_EQ(Detail_de_fichier_formule(QStringLiteral("0000123   (0)"), QStringLiteral("RJE")),
              (Detail_formule{{}, QStringLiteral("123"), {}, {}, QStringLiteral("RJE")}));

    // Only the code, name and formula vary. The fixed values 9001 and 3 come back in the
    // Info_etiquette expected below. The name is read as UTF-8 because it may carry accents.
    const auto etiquette = [](const char* code, const char* nom, const char* formule) {
        return Ligne_liste_etiquettes({QLatin1String(code), QString::fromUtf8(nom), QLatin1String(formule),
                                       QDateTime(QDate(2026, 12, 2), QTime(10, 5)), QStringLiteral("9001"),
                                       QStringLiteral("3"), QStringLiteral("FR")});
    };
    const QString a = etiquette("PC12", "Porc croissance", "35000012");
    const QString b = etiquette("VL4", "Vache laitière", "35000020");
    const QString c = etiquette("AG1", "Agneau", "35000031");
    // The numbering runs on from the first list to the second: a is 1, then b and c are 2 and 3.
    EXPECT_EQ(Lignes_choix_etiquettes({a}, {b, c}),
              (QList<QStringList>{{"1", "PC12", "Porc croissance", "35000012"},
                                  {"2", "VL4", QString::fromUtf8("Vache laitière"), "35000020"},
                                  {"3", "AG1", "Agneau", "35000031"}}));

    Info_etiquette info;
    ASSERT_TRUE(Info_de_ligne_etiquette(a, QStringLiteral("ORBEN"), info));
    EXPECT_EQ(info, (Info_etiquette{"PC12", "9001", "ORBEN", {}, "35000012", "Porc croissance", "3"}));
    foundation::configuration_etiquette.Adresse_DUMP = QStringLiteral("/dump/");
    // The same info is filled again on purpose: formula 35000012 and the name left by the previous
    // call must be emptied. The dump folder appears for this origin, while it stayed empty for
    // ORBEN.
    ASSERT_TRUE(Info_de_ligne_etiquette(QStringLiteral("ETIQ_TEXTE_1"), QStringLiteral("TEXTE"), info));
    EXPECT_EQ(info, (Info_etiquette{"ETIQ_TEXTE_1", "0", "TEXTE", "/dump/", {}, {}, {}}));
    // An origin that is neither of the two used above is refused, even with a well-formed line.
    EXPECT_FALSE(Info_de_ligne_etiquette(a, QStringLiteral("AUTRE"), info));

    Formule_supplementee f;
    Messages::Repondre(Reponse::Ok);
    // A null pointer stands for no current line: the user is told and the call returns false.
    EXPECT_FALSE(Formule_de_ligne_courante(nullptr, f));
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Sélectionnez d'abord une formule !")});
    ASSERT_TRUE(Formule_de_ligne_courante(&formule, f));
    EXPECT_EQ(f, (Formule_supplementee{QStringLiteral("35000012"), QStringLiteral("ALIMENT PORC")}));
}
