// The production file editor: a file's fixed-width lines shown in kilograms and written back in the
// layout the retrieval reads, the checks of a save, the grid's keys, and the change of a file's
// production days.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <tuple>
#include <vector>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/record/factory_record.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "production/file_editor/production_entry.h"
#include "production/file_editor/production_entry_window.h"
#include "production/text_files/production_files.h"

using namespace production;
using foundation::Modele_grille;
using platform::Reponse;
using testsupport::Messages;
using testsupport::Saisies;
namespace col = colonnes_fichier;

namespace {

const QDate aujourdhui(2026, 12, 14);

// The two layouts: codes of 4 characters (factory codes) and of 6 (management codes).
const QString ligne_4 = QStringLiteral("126120112340021234   150000   150000");
const QString ligne_6 = QStringLiteral("1261201001234002001234   150000   150000");

// A file of one line of 6150 kg in management codes, today being the test's day.
QString Fichier_de_6150_kilos() {
    platform::Fixe_horloge(QDateTime(aujourdhui, QTime(10, 0)));
    const QString chemin = testsupport::Chemin("FABR0112.DAT");
    platform::Ecrit_fichier_windows(chemin, {QStringLiteral("1261201001234002001234   615000   615000")});
    return chemin;
}

// The factory's next batch, 2.5 t, appended as its system writes: Windows-1252, without a final
// line end.
const QByteArray lot_usine = "1261201001235001001235   250000   250000";

QString Message_fichier_change(const QString& chemin) {
    return QStringLiteral("Le fichier ") + chemin +
           QStringLiteral(
               " a changé depuis son ouverture (l'usine y a sans doute écrit de nouvelles fabrications) : "
               "il n'est pas enregistré, pour ne rien perdre de ce qui y a été écrit.\n\nVoulez-vous le "
               "recharger ? Les modifications faites ici seront abandonnées : notez-les pour les refaire.");
}

QStringList Rangee(const Modele_grille& g, int r) {
    QStringList l;
    for (int c = 0; c < col::nombre; ++c) l << g.Texte(r, c);
    return l;
}

}  // namespace

TEST(EditeurFichier, LignesEnKilosEtRetourALIdentique) {
    for (const auto& [ligne, code_usine] : {std::pair{ligne_4, true}, std::pair{ligne_6, false}}) {
        Modele_grille g;
        Prepare_grille_fichier(g);
        Affiche_lignes_fichier(g, {ligne, QString(), ligne}, code_usine);
        ASSERT_EQ(g.Nb_lignes(), 3) << code_usine;
        EXPECT_EQ(Rangee(g, 1), (QStringList{"1", "1234", "1", "2", "01/12/2026", "1500"})) << code_usine;
        EXPECT_EQ(Rangee(g, 2).value(0), QStringLiteral("2"));
        // Written back as read: the code again, 150000 in both quantities.
        EXPECT_EQ(Lignes_fichier(g, code_usine), (QStringList{ligne, ligne})) << code_usine;
        EXPECT_EQ(ligne.size(), Disposition_frmm(code_usine).longueur());
    }
    // A factory code of letters is kept as it stands, not read as the number 0.
    Modele_grille g;
    Prepare_grille_fichier(g);
    const QString lettres = QStringLiteral("1261201PF12002PF12   150000   150000");
    Affiche_lignes_fichier(g, {lettres}, true);
    EXPECT_EQ(g.Texte(1, col::code), QStringLiteral("PF12"));
    EXPECT_EQ(Lignes_fichier(g, true), QStringList{lettres});
}

// The editor's lines and the retrieval: one layout. In management-code mode the quantity the
// retrieval reads is the second one, in columns 32-40: reading 30-38 would take "00   1500", a
// hundredth of the quantity.
TEST(EditeurFichier, LaRecuperationLitCeQueLEditeurEcrit) {
    for (const bool code_usine : {true, false}) {
        Modele_grille g;
        Prepare_grille_fichier(g);
        g.Fixe_texte(1, col::code, QStringLiteral("12"));
        g.Fixe_texte(1, col::version, QStringLiteral("3"));
        g.Fixe_texte(1, col::date, QStringLiteral("01/12/2026"));
        g.Fixe_texte(1, col::quantite, QStringLiteral("2250.5"));
        // Through the file's bytes, as the drop folder reads them.
        const Lignes_entieres entieres =
            Decoupe_lignes_entieres(platform::Octets_windows(Lignes_fichier(g, code_usine)));
        EXPECT_FALSE(entieres.reste) << code_usine;
        const std::vector<Ligne_lue> lues = Lignes_frmm(entieres.lignes, code_usine, false);
        ASSERT_EQ(lues.size(), 1u) << code_usine;
        const Ligne_lue& l = lues[0];
        EXPECT_EQ(l.probleme, QString()) << code_usine;
        const QString code = code_usine ? QStringLiteral("0012") : QStringLiteral("12");
        EXPECT_EQ((std::tuple{l.code, l.version, l.date, l.tonnes}), (std::tuple{code, 3, QDate(2026, 12, 1), 2.2505}))
            << code_usine;
    }
}

TEST(EditeurFichier, ToucheEntreeSuppressionEtDates) {
    Modele_grille g;
    Prepare_grille_fichier(g);
    // Enter walks the shown columns (not the name), then adds a row dated as the current one.
    g.Fixe_cellule(1, col::code);
    Entree_fichier(g);
    EXPECT_EQ(g.Colonne(), col::version);
    g.Fixe_cellule(1, col::quantite);
    Entree_fichier(g);  // no code: no new row
    EXPECT_EQ(g.Nb_lignes(), 2);
    g.Fixe_texte(1, col::code, QStringLiteral("1234"));
    g.Fixe_texte(1, col::date, QStringLiteral("12/03"));
    EXPECT_TRUE(Quitte_date_fichier(g, 1, aujourdhui));
    EXPECT_EQ(g.Texte(1, col::date), QStringLiteral("12/03/2026"));
    Entree_fichier(g);
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(Rangee(g, 2), (QStringList{"2", "", "", "", "12/03/2026", ""}));
    EXPECT_EQ(g.Ligne(), 2);
    EXPECT_EQ(g.Colonne(), col::code);
    // No date, nor a year of three digits that the file's two would make another: refused, told.
    for (const char* texte : {"31/02/2026", "30/01/0226"}) {
        Messages::Efface();
        Messages::Repondre(Reponse::Ok);
        g.Fixe_texte(2, col::date, QString::fromLatin1(texte));
        EXPECT_FALSE(Quitte_date_fichier(g, 2, aujourdhui)) << texte;
        EXPECT_EQ(g.Texte(2, col::date), QString()) << texte;
        EXPECT_EQ(Messages::Textes(), QStringList{"Date incorrecte à la ligne 2 !"}) << texte;
    }
    Messages::Efface();

    // The days moved from a row down.
    g.Fixe_texte(2, col::date, QStringLiteral("12/03/2026"));
    g.Fixe_nb_lignes(4);
    g.Fixe_texte(3, col::date, QStringLiteral("13/03/2026"));
    EXPECT_TRUE(Decale_dates_fichier(g, 2, 1));
    EXPECT_EQ((QStringList{g.Texte(1, col::date), g.Texte(2, col::date), g.Texte(3, col::date)}),
              (QStringList{"12/03/2026", "13/03/2026", "13/03/2026"}));
    g.Fixe_texte(1, col::date, QString());
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_FALSE(Decale_dates_fichier(g, 1, -1));
    EXPECT_FALSE(Decale_dates_fichier(g, 0, -1));
    EXPECT_EQ(Messages::Textes(), (QStringList{"Sélectionnez une ligne correcte !", "Sélectionnez une ligne !"}));

    // Delete: a row removed and the others numbered again; the only row left is emptied.
    g.Fixe_cellule(1, col::code);
    Supprime_ligne_fichier(g);
    Supprime_ligne_fichier(g);
    ASSERT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(g.Texte(1, col::numero), QStringLiteral("1"));
    Supprime_ligne_fichier(g);
    EXPECT_EQ(Rangee(g, 1), (QStringList{"1", "", "", "", "", ""}));
}

TEST(EditeurFichier, EnregistrementEtSesControles) {
    const QString chemin = testsupport::Chemin("FABR0112.DAT");
    const QByteArray avant = platform::Octets_windows({ligne_4, ligne_4});
    testsupport::Ecrit_fichier(chemin, avant);
    Modele_grille g, controle;
    Fichier_lu lu;
    ASSERT_TRUE(Affiche_fichier(g, controle, chemin, true, lu));
    EXPECT_EQ(lu, avant);

    // Unchanged: said (when reporting), the file as it was.
    Messages::Repondre(Reponse::Ok);
    EXPECT_TRUE(Enregistre_fichier(g, controle, chemin, true, true, aujourdhui, lu));
    EXPECT_EQ(Messages::Textes(), QStringList{"Aucun changement effectué !"});
    EXPECT_EQ(testsupport::Lit_fichier(chemin), avant);
    Messages::Efface();

    struct Cas {
        const char* quantite;
        const char* date;
        std::optional<Reponse> reponse;  // to "below 500 kg"
        const char* message;
        bool enregistre;
    };
    const Cas cas[] = {
        {"0", "01/12/2026", std::nullopt, "Vous devez indiquer la quantité à la ligne 2 !", false},
        {"800", "", std::nullopt, "Date incorrecte à la ligne 2 !", false},
        {"800", "15/12/2026", std::nullopt, "La date à la ligne 2 est dans le futur !", false},
        {"499", "01/12/2026", Reponse::Non, "La quantité à la ligne 2 est inférieure à 500 kg, est-ce correct ?",
         false},
        {"10000000", "01/12/2026", std::nullopt, "La quantité à la ligne 2 est trop grande !", false},
        {"499", "01/12/2026", Reponse::Oui, "La quantité à la ligne 2 est inférieure à 500 kg, est-ce correct ?", true},
        {"500", "14/12/2026", std::nullopt, nullptr, true},
    };
    for (const Cas& c : cas) {
        Messages::Efface();
        ASSERT_TRUE(Affiche_fichier(g, controle, chemin, true, lu));
        g.Fixe_texte(2, col::quantite, QLatin1String(c.quantite));
        g.Fixe_texte(2, col::date, QLatin1String(c.date));
        if (c.reponse)
            Messages::Repondre(*c.reponse);
        else if (c.message)
            Messages::Repondre(Reponse::Ok);
        const QByteArray fichier = testsupport::Lit_fichier(chemin);
        EXPECT_EQ(Enregistre_fichier(g, controle, chemin, true, false, aujourdhui, lu), c.enregistre) << c.quantite;
        EXPECT_EQ(Messages::Textes(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.quantite << " " << c.date;
        if (!c.enregistre) {
            EXPECT_EQ(testsupport::Lit_fichier(chemin), fichier) << c.quantite;
        }
    }
    EXPECT_EQ(platform::Lit_lignes_windows(chemin),
              (QStringList{ligne_4, QStringLiteral("126121412340021234    50000    50000")}));
    EXPECT_FALSE(foundation::Grille_modifiee(g, controle));

    // Rows without a code go; none left: the file goes, once the user agreed to lose its lines.
    Messages::Efface();
    for (int r = 1; r < g.Nb_lignes(); ++r) g.Fixe_texte(r, col::code, QString());
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    EXPECT_TRUE(Enregistre_fichier(g, controle, chemin, true, true, aujourdhui, lu));
    EXPECT_EQ(g.Nb_lignes(), 2);
    EXPECT_FALSE(QFile::exists(chemin));
    EXPECT_EQ(lu, std::nullopt);
    EXPECT_EQ(Messages::Textes(), (QStringList{"Cet enregistrement supprime 2 fabrications du fichier " + chemin +
                                                   " : voulez-vous continuer ?",
                                               "Fichier " + chemin + " enregistré !"}));
}

// What the factory writes while the save asks its question, or in the very instant the file is
// replaced, stays in the file: the save is refused and the user's grid kept.
TEST(EditeurFichier, CeQueLUsineEcritPendantLEnregistrementResteDansLeFichier) {
    platform::Fixe_horloge(QDateTime(aujourdhui, QTime(10, 0)));
    const QString chemin = testsupport::Chemin("FABR0112.DAT");
    const QByteArray avant =
        platform::Octets_windows({ligne_6, QStringLiteral("1261202005678001005678    50000    50000")});
    const QString question =
        "Cet enregistrement supprime 1 fabrication du fichier " + chemin + " : voulez-vous continuer ?";
    for (const bool pendant_la_question : {true, false}) {
        testsupport::Ecrit_fichier(chemin, avant);
        Modele_grille g, controle;
        Fichier_lu lu;
        ASSERT_TRUE(Affiche_fichier(g, controle, chemin, false, lu));
        g.Fixe_cellule(2, col::code);
        Supprime_ligne_fichier(g);
        if (pendant_la_question)
            platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
                if (m.texte == question) {
                    EXPECT_TRUE(platform::Ajoute_octets(chemin, lot_usine));
                }
                return testsupport::Reponse_scriptee(m);
            });
        else
            platform::Fixe_ecriture_pendant_remplacement(
                [](const QString& fichier) { EXPECT_TRUE(platform::Ajoute_octets(fichier, lot_usine)); });
        Messages::Efface();
        Messages::Repondre({Reponse::Oui, Reponse::Non});
        EXPECT_FALSE(Enregistre_fichier(g, controle, chemin, false, true, aujourdhui, lu)) << pendant_la_question;
        platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
        platform::Fixe_ecriture_pendant_remplacement({});
        EXPECT_EQ(Messages::Textes(), (QStringList{question, Message_fichier_change(chemin)})) << pendant_la_question;
        EXPECT_EQ(testsupport::Lit_fichier(chemin), avant + lot_usine) << pendant_la_question;
        EXPECT_EQ(g.Nb_lignes(), 2) << pendant_la_question;
        EXPECT_TRUE(foundation::Grille_modifiee(g, controle)) << pendant_la_question;
    }
}

TEST(ChangementDeDates, ToutesLesLignesPrennentLeNouveauJour) {
    const QString chemin = testsupport::Chemin("FABR1203.DAT");
    const QStringList lignes = {QStringLiteral("1110312001234002001234   150000   150000"),
                                QStringLiteral("2110312005678001005678    50000    50000")};
    platform::Ecrit_fichier_windows(chemin, lignes);
    EXPECT_EQ(Ancienne_date_frmm(lignes[0]), QDate(2011, 3, 12));
    EXPECT_EQ(Ancienne_date_frmm(QStringLiteral("1XX")), std::nullopt);

    // A wrong date asked again; the same day: nothing; an empty answer keeps the old day.
    Saisies::Repondre({QStringLiteral("32/13/2011"), QStringLiteral("12/03/2011")});
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Change_dates_fichier(chemin, true));
    Saisies::Repondre(std::optional<QString>());
    EXPECT_FALSE(Change_dates_fichier(chemin, true));
    EXPECT_EQ(Saisies::Invites().value(0), QStringLiteral("L'ancienne date était le 12/03/2011, entrez la nouvelle :"));
    EXPECT_EQ(Saisies::Affichees().front().defaut, QStringLiteral("12/03/2011"));
    // Refused at the question: the file as it was.
    Saisies::Repondre(QStringLiteral("14/03/2011"));
    Messages::Repondre(Reponse::Non);
    EXPECT_FALSE(Change_dates_fichier(chemin, true));
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), lignes);

    Messages::Efface();
    Saisies::Repondre(QStringLiteral("14/03/2011"));
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    EXPECT_TRUE(Change_dates_fichier(chemin, true));
    EXPECT_EQ(platform::Lit_lignes_windows(chemin),
              (QStringList{"1110314001234002001234   150000   150000", "2110314005678001005678    50000    50000"}));
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Etes-vous sûr de vouloir changer la date des fabrications de ce fichier par 14/03/2011 ?",
                           "Le fichier " + chemin +
                               " a gardé son nom mais toutes les fabrications qui y figurent ont été datées au "
                               "14/03/2011."}));

    // The factory appends its next batch while the user answers: nothing changed, its batch kept.
    const QByteArray avant = testsupport::Lit_fichier(chemin);
    const QByteArray lot = "1110314009999001009999   250000   250000";
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        if (m.texte.startsWith(QStringLiteral("Etes-vous sûr"))) {
            EXPECT_TRUE(platform::Ajoute_octets(chemin, lot));
        }
        return testsupport::Reponse_scriptee(m);
    });
    Messages::Efface();
    Saisies::Repondre(QStringLiteral("15/03/2011"));
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    EXPECT_FALSE(Change_dates_fichier(chemin, true));
    platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
    EXPECT_EQ(Messages::Textes().value(1),
              "Le fichier " + chemin +
                  " a changé pendant le changement de date (l'usine y a sans doute écrit de nouvelles fabrications) "
                  ": ses dates ne sont pas changées, pour ne rien perdre de ce qui y a été écrit. Recommencez le "
                  "changement de date sur le fichier tel qu'il est maintenant.");
    EXPECT_EQ(testsupport::Lit_fichier(chemin), avant + lot);
}

// The user corrects a quantity while the factory appends its next batch to the file: the save is
// refused, what the factory wrote stays; read again, the file shows both batches, and the
// correction made again is saved with the new batch kept.
TEST(FenetreSaisie, UnLotAjouteParLUsinePendantLaSaisieNEstJamaisPerdu) {
    const QString chemin = Fichier_de_6150_kilos();
    const QByteArray avant = testsupport::Lit_fichier(chemin);
    FRM_saisie f(chemin, false);
    f.show();
    foundation::Grille& g = *f.GRD_saisie;
    g.Fixe_cellule(1, col::quantite);
    QTest::keyClicks(&g, QStringLiteral("6200"));
    ASSERT_TRUE(platform::Ajoute_octets(chemin, lot_usine));

    // Kept by the user: nothing written, his value still shown, whichever button he used.
    for (QPushButton* bouton : {f.BUT_enregistrer, f.BUT_enregistrer_quitter}) {
        Messages::Efface();
        Messages::Repondre(Reponse::Non);
        bouton->click();
        EXPECT_EQ(Messages::Textes(), QStringList{Message_fichier_change(chemin)});
        EXPECT_EQ(testsupport::Lit_fichier(chemin), avant + lot_usine);
        EXPECT_EQ(g.Texte(1, col::quantite), QStringLiteral("6200"));
        EXPECT_TRUE(f.isVisible());
    }
    // Read again: both batches.
    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    f.BUT_enregistrer->click();
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(1, col::quantite), QStringLiteral("6150"));
    EXPECT_EQ(g.Texte(2, col::quantite), QStringLiteral("2500"));
    EXPECT_FALSE(foundation::Grille_modifiee(g, f.Controle()));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), avant + lot_usine);

    g.Fixe_cellule(1, col::quantite);
    QTest::keyClicks(&g, QStringLiteral("6200"));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    f.BUT_enregistrer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Fichier " + chemin + " enregistré !"});
    EXPECT_EQ(platform::Lit_lignes_windows(chemin),
              (QStringList{"1261201001234002001234   620000   620000", QString::fromLatin1(lot_usine)}));
    // What it wrote is what it knows: the next save goes through.
    g.Fixe_cellule(2, col::quantite);
    QTest::keyClicks(&g, QStringLiteral("2600"));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    f.BUT_enregistrer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Fichier " + chemin + " enregistré !"});
}

// Read again after "le fichier a changé", the file's rows show their days whole: the columns keep the
// widths the window's opening gave them for this screen's font.
TEST(FenetreSaisie, RelueApresUnChangementLaGrilleGardeSesLargeurs) {
    const QString chemin = Fichier_de_6150_kilos();
    FRM_saisie f(chemin, false);
    f.show();
    foundation::Grille& g = *f.GRD_saisie;
    std::vector<int> largeurs;
    for (int c = 0; c < col::nombre; ++c) largeurs.push_back(g.Largeur_colonne(c));
    ASSERT_GE(g.columnWidth(col::date), g.fontMetrics().horizontalAdvance(g.Texte(1, col::date)));
    g.Fixe_cellule(1, col::quantite);
    QTest::keyClicks(&g, QStringLiteral("6200"));
    ASSERT_TRUE(platform::Ajoute_octets(chemin, lot_usine));
    Messages::Repondre(Reponse::Oui);
    f.BUT_enregistrer->click();
    ASSERT_EQ(g.Nb_lignes(), 3);
    for (int c = 0; c < col::nombre; ++c) EXPECT_EQ(g.Largeur_colonne(c), largeurs[size_t(c)]) << c;
    EXPECT_GE(g.columnWidth(col::date), g.fontMetrics().horizontalAdvance(g.Texte(2, col::date)));
}

// A row deleted is asked about before the save takes its line from the factory's file; Ctrl+C and
// Ctrl+V copy and paste as in the other grids, each value by its column's rule, those refused named.
TEST(FenetreSaisie, SuppressionDemandeeEtCopierColler) {
    const QString chemin = Fichier_de_6150_kilos();
    FRM_saisie f(chemin, false);
    f.show();
    foundation::Grille& g = *f.GRD_saisie;
    g.Fixe_cellule(1, col::code);
    g.Fixe_selection(1, col::quantite);
    QTest::keyClick(&g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234\t2\t01/12/2026\t6150\r\n"));

    // Below the file's line: a row of its own, then one whose code and day its columns refuse.
    QGuiApplication::clipboard()->setText(QStringLiteral("1235\t3\t02/12/2026\t2500\r\n12A\t3\t31/02/2026\t1,5\r\n"));
    g.Fixe_cellule(1, col::quantite);
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_EQ(std::pair(g.Ligne(), g.Colonne()), std::pair(2, int(col::code)));
    Messages::Repondre(Reponse::Ok);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Ces valeurs collées ne sont pas acceptées par leur colonne, les cellules gardent leur "
                          "valeur :\nligne 3, Code : 12A\nligne 3, Date : 31/02/2026"});
    ASSERT_EQ(g.Nb_lignes(), 4);
    EXPECT_EQ(Rangee(g, 2), (QStringList{"2", "1235", "", "3", "02/12/2026", "2500"}));
    EXPECT_EQ(Rangee(g, 3), (QStringList{"3", "", "", "3", "", "1.5"}));

    // The file's line deleted: asked; No writes nothing and keeps the grid.
    g.Fixe_cellule(1, col::code);
    QTest::keyClick(&g, Qt::Key_Delete);
    ASSERT_EQ(g.Texte(1, col::code), QStringLiteral("1235"));
    const QByteArray avant = testsupport::Lit_fichier(chemin);
    const QString question =
        "Cet enregistrement supprime 1 fabrication du fichier " + chemin + " : voulez-vous continuer ?";
    Messages::Efface();
    Messages::Repondre(Reponse::Non);
    f.BUT_enregistrer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{question});
    EXPECT_EQ(testsupport::Lit_fichier(chemin), avant);
    EXPECT_EQ(g.Texte(1, col::code), QStringLiteral("1235"));
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    f.BUT_enregistrer->click();
    EXPECT_EQ(Messages::Textes(), (QStringList{question, "Fichier " + chemin + " enregistré !"}));
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), QStringList{"1261202001235003001235   250000   250000"});
}

// The window driven as a user does: a quantity retyped and saved quickly, a second change given up.
TEST(FenetreSaisie, SaisirEnregistrerQuitter) {
    platform::Fixe_horloge(QDateTime(aujourdhui, QTime(10, 0)));
    const QString chemin = testsupport::Chemin("FABR0112.DAT");
    platform::Ecrit_fichier_windows(chemin, {ligne_4});
    FRM_saisie f(chemin, true);
    f.show();
    foundation::Grille& g = *f.GRD_saisie;
    ASSERT_EQ(g.Texte(1, col::quantite), QStringLiteral("1500"));
    g.Fixe_cellule(1, col::quantite);
    for (int i = 0; i < 4; ++i) QTest::keyClick(&g, Qt::Key_Backspace);
    QTest::keyClicks(&g, QStringLiteral("1750.5"));
    QTest::keyClick(&g, Qt::Key_Return);  // a new row, dated as the first
    EXPECT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(2, col::date), QStringLiteral("01/12/2026"));
    Messages::Repondre(Reponse::Ok);
    f.BUT_enregistrer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Fichier " + chemin + " enregistré !"});
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), QStringList{"126120112340021234   175050   175050"});
    EXPECT_TRUE(f.isVisible());

    Messages::Efface();
    g.Fixe_texte(1, col::version, QStringLiteral("3"));
    Messages::Repondre(Reponse::Non);
    f.BUT_quitter->click();
    EXPECT_TRUE(f.isVisible());
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Messages::Textes(), (QStringList{"Voulez-vous abandonner les changements effectués ?",
                                               "Voulez-vous abandonner les changements effectués ?"}));
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), QStringList{"126120112340021234   175050   175050"});
}

// Typing a new value into a cell reached with the mouse, the arrows or Enter replaces the value it
// held, so that the file gets what was typed (6150 kg retyped 6200 is written 620000, not 61506200).
TEST(FenetreSaisie, UneValeurTapeeRemplaceCelleDeLaCellule) {
    const QString chemin = Fichier_de_6150_kilos();
    FRM_saisie f(chemin, false);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, testsupport::garde_ms));
    foundation::Grille& g = *f.GRD_saisie;
    ASSERT_EQ(g.Texte(1, col::quantite), QStringLiteral("6150"));
    const QRect cellule = g.visualItemRect(g.item(1, col::quantite));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellule.center());
    ASSERT_EQ(std::pair(g.Ligne(), g.Colonne()), std::pair(1, int(col::quantite)));
    QTest::keyClicks(&g, QStringLiteral("6200"));
    QTest::keyClick(&g, Qt::Key_Return);  // a new row
    EXPECT_EQ(g.Texte(1, col::quantite), QStringLiteral("6200"));
    QTest::keyClick(&g, Qt::Key_Up);
    QTest::keyClick(&g, Qt::Key_Right);  // past the hidden name
    ASSERT_EQ(g.Colonne(), int(col::version));
    QTest::keyClicks(&g, QStringLiteral("3"));
    EXPECT_EQ(g.Texte(1, col::version), QStringLiteral("3"));

    Messages::Repondre(Reponse::Ok);
    f.BUT_enregistrer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Fichier " + chemin + " enregistré !"});
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), QStringList{"1261201001234003001234   620000   620000"});

    // A day of a three-digit year, saved straight away: refused once, with the column's message.
    QTest::keyClick(&g, Qt::Key_Right);
    ASSERT_EQ(g.Colonne(), int(col::date));
    QTest::keyClicks(&g, QStringLiteral("30010226"));
    EXPECT_EQ(g.Texte(1, col::date), QStringLiteral("30/01/0226"));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    f.BUT_enregistrer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Date incorrecte à la ligne 1 !"});
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), QStringList{"1261201001234003001234   620000   620000"});
    // The day it replaced is back: nothing is left to save.
    EXPECT_EQ(g.Texte(1, col::date), QStringLiteral("01/12/2026"));
    EXPECT_FALSE(foundation::Grille_modifiee(g, f.Controle()));
}

// Escape while a value is typed gives it up: the cell takes back what it held, and "Enregistrement
// rapide" finds nothing to write. A value saved is done with: Escape then keeps it.
TEST(FenetreSaisie, EchapRendLaValeurDAvantLaSaisie) {
    const QString chemin = Fichier_de_6150_kilos();
    FRM_saisie f(chemin, false);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, testsupport::garde_ms));
    foundation::Grille& g = *f.GRD_saisie;
    g.Fixe_cellule(1, col::quantite);
    QTest::keyClicks(&g, QStringLiteral("4.4"));
    ASSERT_EQ(g.Texte(1, col::quantite), QStringLiteral("4.4"));
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(1, col::quantite), QStringLiteral("6150"));
    EXPECT_TRUE(f.isVisible());  // Escape gave the value up; the window stays
    Messages::Repondre(Reponse::Ok);
    f.BUT_enregistrer->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Aucun changement effectué !"});
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), QStringList{"1261201001234002001234   615000   615000"});

    Messages::Efface();
    QTest::keyClicks(&g, QStringLiteral("6200"));
    Messages::Repondre(Reponse::Ok);
    f.BUT_enregistrer->click();
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(1, col::quantite), QStringLiteral("6200"));
    EXPECT_FALSE(foundation::Grille_modifiee(g, f.Controle()));
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), QStringList{"1261201001234002001234   620000   620000"});
}
