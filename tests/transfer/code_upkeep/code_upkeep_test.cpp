#include "transfer/code_upkeep/code_upkeep.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

#include "../../formula/formulation/formulation_fixture.h"
#include "common/grid_driver.h"
#include "common/window_driver.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/printing.h"
#include "transfer/code_upkeep/formulas_window.h"
#include "transfer/code_upkeep/raw_materials_window.h"

using namespace transfer;
using factories::usine;
using platform::Reponse;
using testsupport::Messages;

namespace {

class Codes_formules : public Formulation {
protected:
    void Formule(int nr, const QString& nom, const QVariant& code_adm, int la = 1, const QVariant& code_cont = {}) {
        Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,CODE_ADM,CODE_CONT,LA,DT_CRE"),
              {nr, 35, code_adm, code_cont, la, QStringLiteral("2026-01-01 00:00:00")});
        Ligne(QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR"), {nr, QStringLiteral("FR"), nom});
    }
    void Matiere(int nr, const QString& code, const QString& nom, const QVariant& code_adm) {
        Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM,CODE,LA"), {nr, nom, code, 1});
        Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {35, nr, code_adm});
    }
    QString Code(int nr) { return Lignes(QStringLiteral("select CODE_ADM from SP where NR = %1").arg(nr)).value(0); }
    QString Code_mp(int nr) {
        return Lignes(QStringLiteral("select CODE_ADM from SY_GS where GS_NR = %1").arg(nr)).value(0);
    }
    // Types a text into a grid cell as the user does: the cell emptied, then each character.
    static void Tape(foundation::Grille& grille, int ligne, int colonne, const QString& texte) {
        grille.Fixe_cellule(ligne, colonne);
        grille.Fixe_texte(ligne, colonne, QString());
        for (QChar c : texte) {
            int code = c.unicode();
            Q_EMIT grille.Touche_pressee(code);
        }
    }
};

}  // namespace

// How a formula's code is built back from its four fields.
TEST(Construction_code, Quatre_champs) {
    const struct {
        const char *g, *f, *i1, *i2, *attendu;
    } cas[] = {
        {"A1", "A1", "X", "", "A1,,X"}, {"G1", "F1", "", "L", "F1,G1,,L"}, {"F", "F", "", "", "F"},
        {"F", "F", "C", "L", "F,,C,L"}, {"F", "F", "", "L", "F,,,L"},      {"G", "F", "", "", "F,G"},
        {"G", "F", "C", "", "F,G,C"},   {"G", "F", "C", "L", "F,G,C,L"},   {"G", "", "", "", ",G"},
        {"", "F", "", "", "F,"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Construit_code_formule(c.g, c.f, c.i1, c.i2), QString::fromUtf8(c.attendu))
            << c.g << "/" << c.f << "/" << c.i1 << "/" << c.i2;
    // The detail window always writes two fields, then the info, then the fourth code it keeps.
    EXPECT_EQ(Code_detail("F", "F", "", ""), QStringLiteral("F,F"));
    EXPECT_EQ(Code_detail("G", "F", "C", "L"), QStringLiteral("F,G,C,L"));
    EXPECT_EQ(Code_detail("G", "F", "", "L"), QStringLiteral("F,G,,L"));
    EXPECT_EQ(Nettoie_code_saisi(QStringLiteral(" 0 ")), QString());
    EXPECT_EQ(Nettoie_code_saisi(QStringLiteral(" 00 ")), QStringLiteral("00"));
}

// Duplicates are marked among active formulas only; the save compares only a marked (or grey) row
// with the white rows below it.
TEST(Doublons, Marquage_et_controle_a_l_enregistrement) {
    auto ligne = [](const char* nr, const char* g, const char* f, bool active = true) {
        Ligne_code_formule l;
        l.numero = nr;
        l.nom = QStringLiteral("NOM ") + nr;
        l.code_gestion = g;
        l.code_usine = f;
        l.active = active;
        return l;
    };
    std::vector<Ligne_code_formule> lignes = {ligne("1", "123", "U1"), ligne("2", "123", "U2"),
                                              ligne("3", "555", "U3", false), ligne("4", "444", "U1"),
                                              ligne("5", "777", "U5")};
    const auto etats = Marque_doublons(lignes);
    using E = Etat_cellule;
    EXPECT_EQ(etats[0].gestion, E::Rouge);
    EXPECT_EQ(etats[1].gestion, E::Rouge);
    EXPECT_EQ(etats[2].gestion, E::Grise);  // deactivated: never compared
    EXPECT_EQ(etats[3].gestion, E::Blanc);
    EXPECT_EQ(etats[0].usine, E::Rouge);
    EXPECT_EQ(etats[3].usine, E::Rouge);
    EXPECT_EQ(etats[1].usine, E::Blanc);

    // As listed, the two red "123" pass.
    EXPECT_EQ(Doublon_a_l_enregistrement(lignes, etats), QString());
    // A white row edited to a red row's code is refused.
    lignes[4].code_gestion = QStringLiteral("123");
    EXPECT_EQ(Doublon_a_l_enregistrement(lignes, etats),
              QStringLiteral("Les formules 1 (NOM 1) et 5 (NOM 5)  ont le même code gestion (123) !"));
    // Two white rows edited to one code are not compared.
    lignes[4].code_gestion = QStringLiteral("444");
    EXPECT_EQ(Doublon_a_l_enregistrement(lignes, etats), QString());
    // A deactivated formula's code taken by an active one is refused.
    lignes[4].code_gestion = QStringLiteral("555");
    EXPECT_EQ(Doublon_a_l_enregistrement(lignes, etats),
              QStringLiteral("Les formules 3 (NOM 3) et 5 (NOM 5)  ont le même code gestion (555) !"));
    lignes[4].code_gestion = QStringLiteral("777");
    // The factory code, from a grey row.
    lignes[4].code_usine = QStringLiteral("U3");
    EXPECT_EQ(Doublon_a_l_enregistrement(lignes, etats),
              QStringLiteral("Les formules 3 (NOM 3) et 5 (NOM 5)  ont le même code usine (U3) !"));
}

// The list shows the codes of the stored code; the save writes back the changed rows, refuses the
// code that is too long and writes the others, and says so.
TEST_F(Codes_formules, Liste_marque_et_enregistre_les_lignes_changees) {
    Formule(100, "ALIMENT A", "A1");
    Formule(101, "ALIMENT B", "F1,G1");
    Formule(102, "ALIMENT C", "F2,G2");
    Formule(103, "ALIMENT D", "F3,G3", 0);
    Formule(104, "ALIMENT E", "X,123");
    Formule(105, "ALIMENT F", "Y,123");

    FRM_formules fenetre;
    fenetre.Active();
    auto& G = *fenetre.GRD_formule;
    ASSERT_EQ(G.Nb_lignes(), 6);  // the deactivated formula is left out
    EXPECT_EQ(G.Texte(1, 0), QStringLiteral("100"));
    EXPECT_EQ(G.Texte(1, 2), QStringLiteral("A1"));
    EXPECT_EQ(G.Texte(1, 3), QStringLiteral("A1"));
    EXPECT_EQ(G.Texte(2, 3), QStringLiteral("F1"));
    EXPECT_EQ(G.Couleur_fond(4, 2), QColor(255, 0, 0));
    EXPECT_EQ(G.Couleur_fond(5, 2), QColor(255, 0, 0));
    EXPECT_EQ(G.Couleur_fond(1, 2), QColor(255, 255, 255));


    foundation::Coche(fenetre.CHK_desactivees, true);
    ASSERT_EQ(G.Nb_lignes(), 7);
    EXPECT_NE(G.Couleur_fond(4, 3), QColor(255, 255, 255));  // grey
    foundation::Coche(fenetre.CHK_desactivees, false);

    Tape(G, 1, 4, QStringLiteral("X"));                          // A1,,X
    Tape(G, 2, 5, QStringLiteral("L"));                          // F1,G1,,L
    G.Fixe_texte(3, 5, QString(46, QLatin1Char('Z')).left(10));  // still short
    G.Fixe_texte(3, 4, QStringLiteral("CCCCCCCCCC"));
    G.Fixe_texte(3, 3, QStringLiteral("FFFFFFFFFF"));
    G.Fixe_texte(3, 2, QStringLiteral("GGGGGGGGGG"));
    G.Fixe_texte(3, 5, QStringLiteral("LLLLLLLLLLLLLLLLLLLLL"));  // 46 characters in all
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    fenetre.Valider();
    EXPECT_EQ(Messages::Textes(),
              QStringList({QStringLiteral("Le code administratif de la ligne 3 (ALIMENT C) est trop long (>45 car), "
                                          "mise à jour impossible..."),
                           QStringLiteral("Changements enregistrés !")}));
    EXPECT_EQ(Code(100), QStringLiteral("A1,,X"));
    EXPECT_EQ(Code(101), QStringLiteral("F1,G1,,L"));
    EXPECT_EQ(Code(102), QStringLiteral("F2,G2"));  // refused: as it was
    EXPECT_EQ(Code(104), QStringLiteral("X,123"));  // unchanged rows are not written
    EXPECT_EQ(fenetre.result(), QDialog::Accepted);
}

// A save the base refuses writes nothing at all and says what the base answered; the window stays
// open with what was typed.
TEST_F(Codes_formules, Un_refus_de_la_base_n_enregistre_rien) {
    Formule(100, "ALIMENT A", "A1");
    Formule(101, "ALIMENT B", "B1");
    base->Execute(
        QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON SP WHEN NEW.NR = 101 "
                       "BEGIN SELECT RAISE(ABORT, 'code verrouillé'); END"));
    FRM_formules fenetre;
    fenetre.Active();
    fenetre.GRD_formule->Fixe_texte(1, 2, QStringLiteral("A2"));
    fenetre.GRD_formule->Fixe_texte(2, 2, QStringLiteral("B2"));
    Messages::Repondre(Reponse::Ok);
    fenetre.Valider();
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(
        QStringLiteral("Aucun changement n'a été enregistré, la base de formulation a répondu : ")));
    EXPECT_TRUE(Messages::Textes()[0].contains(QStringLiteral("code verrouillé")));
    EXPECT_EQ(Code(100), QStringLiteral("A1"));
    EXPECT_EQ(fenetre.GRD_formule->Texte(1, 2), QStringLiteral("A2"));
    EXPECT_EQ(fenetre.result(), 0);

    // Leaving asks first, since the grid holds unsaved changes.
    Messages::Efface();
    Messages::Repondre(Reponse::Non);
    fenetre.Quitter();
    EXPECT_EQ(Messages::Textes(),
              QStringList({QStringLiteral("Voulez-vous quitter sans enregistrer les changements effectués ?")}));
    EXPECT_EQ(fenetre.result(), 0);
    // Escape in the grid with nothing being typed changes nothing; the close box and Escape on the
    // window ask as "&Quitter" does.
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre, testsupport::garde_ms));
    Messages::Efface();
    QTest::keyClick(fenetre.GRD_formule, Qt::Key_Escape);
    EXPECT_TRUE(Messages::Textes().isEmpty());
    Messages::Repondre({Reponse::Non, Reponse::Non});
    fenetre.close();
    QTest::keyClick(&fenetre, Qt::Key_Escape);
    EXPECT_EQ(Messages::Textes(),
              QStringList(2, QStringLiteral("Voulez-vous quitter sans enregistrer les changements effectués ?")));
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_EQ(fenetre.GRD_formule->Texte(2, 2), QStringLiteral("B2"));
    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    fenetre.close();
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(fenetre.result(), QDialog::Rejected);
}

// With the compatibility code in SP.CODE_CONT the list shows no fourth code: saving keeps the one
// stored. With both settings only COR_OBJ and CODE_CONT are written.
TEST_F(Codes_formules, Les_champs_que_la_liste_ne_montre_pas_restent) {
    usine.COMPATIBILITE_DANS_TABLE = true;
    Formule(100, "ALIMENT A", "F1,G1,C1,L", 1, "C1");
    Ligne(QStringLiteral("COR_OBJ"), QStringLiteral("COR_TYPE_NR,COR_NR,CODE_INT1,CODE_EXT1"),
          {21, 35, QStringLiteral("100"), QStringLiteral("T100")});
    {
        FRM_formules fenetre;
        fenetre.Active();
        auto& G = *fenetre.GRD_formule;
        ASSERT_EQ(G.Nb_lignes(), 2);
        EXPECT_EQ(G.Texte(1, 4), QStringLiteral("C1"));
        EXPECT_EQ(G.Texte(1, 5), QString());
        G.Fixe_texte(1, 2, QStringLiteral("G2"));
        Messages::Repondre(Reponse::Ok);
        fenetre.Valider();
        EXPECT_EQ(Code(100), QStringLiteral("F1,G2,C1,L"));
    }

    usine.CODE_ADMIN_DANS_TABLE = true;
    Ligne_code_formule l;
    l.numero = QStringLiteral("100");
    l.code_usine = QStringLiteral("T'2");
    l.info1 = QStringLiteral("C2");
    const auto instructions = Instructions_code_formule(l, Code_a_enregistrer(l));
    ASSERT_EQ(instructions.size(), 2u);
    EXPECT_EQ(platform::Requete_lisible(instructions[0].sql, instructions[0].valeurs),
              QStringLiteral("Update COR_OBJ set CODE_EXT1 = 'T''2' where COR_TYPE_NR = 21 and cor_nr = 35 and "
                             "to_number(CODE_INT1) = 100"));
    EXPECT_EQ(platform::Requete_lisible(instructions[1].sql, instructions[1].valeurs),
              QStringLiteral("Update SP set CODE_CONT = 'C2' where NR =  100 and SY_NR = 35"));
    ASSERT_TRUE(Enregistre_codes_formules({l}, {1}).has_value());
    EXPECT_EQ(Lignes(QStringLiteral("select CODE_EXT1 from COR_OBJ")), QStringList({"T'2"}));
    EXPECT_EQ(Code(100), QStringLiteral("F1,G2,C1,L"));
}

// The detail window's save: an empty management code takes the factory code, the fourth code
// stays, both empty are refused.
TEST_F(Codes_formules, Enregistrement_du_detail_garde_le_quatrieme_code) {
    Formule(100, "ALIMENT A", "F1,G1,C1,L");
    EXPECT_TRUE(Enregistre_codes_detail(QStringLiteral("100"), QString(), QStringLiteral("F2"), QString()));
    EXPECT_EQ(Code(100), QStringLiteral("F2,F2,,L"));
    EXPECT_TRUE(Enregistre_codes_detail(QStringLiteral("100"), QStringLiteral("G3"), QStringLiteral("F3"),
                                        QStringLiteral("I3")));
    EXPECT_EQ(Code(100), QStringLiteral("F3,G3,I3,L"));
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Enregistre_codes_detail(QStringLiteral("100"), QString(), QString(), QStringLiteral("I")));
    EXPECT_EQ(Messages::Textes(),
              QStringList({QStringLiteral("Impossible d'enregistrer un code gestion et un code usine vide !")}));
    EXPECT_EQ(Code(100), QStringLiteral("F3,G3,I3,L"));
}

// Raw materials: the save addresses the listed raw material by its number (not its code), keeps the
// third and fourth fields, warns once per duplicate pair, and leaves alone a row emptied of codes.
TEST_F(Codes_formules, Matieres_premieres_enregistrees_par_leur_numero) {
    Matiere(7001, "BLE", "BLE TENDRE", "U1,G1,X,Y");
    Matiere(7002, "ORGE", "ORGE", "U2,G2");
    Matiere(7003, "MAIS", "MAIS", "U3");
    Matiere(7004, "SOJA", "TOURTEAU DE SOJA", "U4,G4");

    FRM_matieres_premieres fenetre;
    fenetre.Active();
    auto& G = *fenetre.GRD_mp;
    ASSERT_EQ(G.Nb_lignes(), 5);
    EXPECT_EQ(G.Texte(1, 0), QStringLiteral("BLE"));  // by name
    EXPECT_EQ(G.Texte(1, 2), QStringLiteral("G1"));
    EXPECT_EQ(G.Texte(1, 3), QStringLiteral("U1"));

    G.Fixe_texte(1, 2, QStringLiteral("G9"));
    G.Fixe_texte(2, 3, QStringLiteral("U9"));  // MAIS (by name)
    G.Fixe_texte(3, 3, QStringLiteral("U9"));  // ORGE
    G.Fixe_texte(4, 3, QStringLiteral("U9"));
    G.Fixe_texte(4, 2, QStringLiteral("0"));
    // Rows 2 to 4 share a factory code: three questions, answered Yes.
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Oui, Reponse::Ok});
    fenetre.Valider();
    ASSERT_EQ(Messages::Textes().size(), 4);
    EXPECT_EQ(Messages::Textes()[0],
              QStringLiteral("Les mp MAIS (MAIS) et ORGE (ORGE)  ont le même code usine (U9) !") + QLatin1Char('\n') +
                  QStringLiteral("voulez-vous continuer quand même ?"));
    EXPECT_EQ(Messages::Textes()[3], QStringLiteral("Changements enregistrés !"));
    EXPECT_EQ(Code_mp(7001), QStringLiteral("U1,G9,X,Y"));
    EXPECT_EQ(Code_mp(7002), QStringLiteral("U9,G2"));
    EXPECT_EQ(Code_mp(7003), QStringLiteral("U9,U3"));  // its management code was the whole "U3"
    EXPECT_EQ(Code_mp(7004), QStringLiteral("U9,"));
}

// Codes typed in the list, then "Tri par code": the list comes back in the other order with each
// code on its formula's row, and "Valider" saves them. A code typed on a deactivated formula,
// listed by "Inclure les formules désactivées", is asked about before the box is unticked: kept,
// the box stays ticked and the code is saved.
TEST_F(Codes_formules, Les_codes_tapes_suivent_leurs_formules_quand_la_liste_change) {
    Formule(100, "ALIMENT B", "F1,G1");
    Formule(101, "ALIMENT A", "F2,G2");
    Formule(102, "ALIMENT C", "F3,G3", 0);
    FRM_formules fenetre;
    fenetre.show();
    auto& G = *fenetre.GRD_formule;
    ASSERT_EQ(G.Texte(1, 0), QStringLiteral("101"));  // by name
    testsupport::Clique_cellule(G, 1, 2);
    QTest::keyClicks(&G, QStringLiteral("G9"));
    ASSERT_EQ(G.Texte(1, 2), QStringLiteral("G9"));

    fenetre.CHK_tri_code->click();
    ASSERT_EQ(G.Texte(1, 0), QStringLiteral("100"));
    EXPECT_EQ(G.Texte(1, 2), QStringLiteral("G1"));
    EXPECT_EQ(G.Texte(2, 2), QStringLiteral("G9"));

    fenetre.CHK_desactivees->click();
    ASSERT_EQ(G.Nb_lignes(), 4);
    ASSERT_EQ(G.Texte(3, 0), QStringLiteral("102"));
    EXPECT_EQ(G.Texte(2, 2), QStringLiteral("G9"));
    testsupport::Clique_cellule(G, 3, 3);
    QTest::keyClicks(&G, QStringLiteral("F8"));
    Messages::Repondre(Reponse::Non);
    fenetre.CHK_desactivees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Les codes saisis pour 102 (ALIMENT C) ne seront plus affichés et "
                                              "seront perdus.\n\nVoulez-vous continuer ?"});
    EXPECT_TRUE(fenetre.CHK_desactivees->isChecked());
    EXPECT_EQ(G.Texte(3, 3), QStringLiteral("F8"));

    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_valider->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Changements enregistrés !"});
    EXPECT_EQ(Code(100), QStringLiteral("F1,G1"));
    EXPECT_EQ(Code(101), QStringLiteral("F2,G9"));
    EXPECT_EQ(Code(102), QStringLiteral("F8,G3"));
}

// The raw materials' list sorted by code keeps the codes typed on their raw materials' rows, and
// saves them under their own numbers.
TEST_F(Codes_formules, Les_codes_tapes_suivent_leurs_matieres_quand_la_liste_change) {
    Matiere(7001, "ZZZ", "AVOINE", "U1,G1");
    Matiere(7002, "AAA", "BLE", "U2,G2");
    FRM_matieres_premieres fenetre;
    fenetre.show();
    auto& G = *fenetre.GRD_mp;
    ASSERT_EQ(G.Texte(1, 0), QStringLiteral("ZZZ"));  // by name
    testsupport::Clique_cellule(G, 1, 3);
    QTest::keyClicks(&G, QStringLiteral("U9"));
    fenetre.CHK_tri_code->click();
    ASSERT_EQ(G.Texte(1, 0), QStringLiteral("AAA"));
    EXPECT_EQ(G.Texte(1, 3), QStringLiteral("U2"));
    EXPECT_EQ(G.Texte(2, 3), QStringLiteral("U9"));
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_valider->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Changements enregistrés !"});
    EXPECT_EQ(Code_mp(7001), QStringLiteral("U9,G1"));
    EXPECT_EQ(Code_mp(7002), QStringLiteral("U2,G2"));
}

TEST_F(Codes_formules, Sans_controle_des_doublons_et_refus_d_un_doublon) {
    Matiere(7001, "BLE", "BLE", "U1,G1");
    Matiere(7002, "ORGE", "ORGE", "U2,G2");
    {
        FRM_matieres_premieres fenetre;
        fenetre.Active();
        fenetre.GRD_mp->Fixe_texte(2, 2, QStringLiteral("G1"));
        Messages::Repondre(Reponse::Non);
        fenetre.Valider();
        EXPECT_EQ(Messages::Textes().size(), 1);
        EXPECT_EQ(Code_mp(7002), QStringLiteral("U2,G2"));
        Messages::Efface();
        foundation::Coche(fenetre.CHK_sans_doublons, true);
        Messages::Repondre(Reponse::Ok);
        fenetre.Valider();
        EXPECT_EQ(Messages::Textes(), QStringList({QStringLiteral("Changements enregistrés !")}));
        EXPECT_EQ(Code_mp(7002), QStringLiteral("U2,G1"));
    }
    const auto doublons =
        Doublons_mp({{"1", "A", "A", "", "U", ""}, {"2", "B", "B", "", "U", ""}, {"3", "C", "C", "", "U", ""}});
    ASSERT_EQ(doublons.size(), 3u);
    EXPECT_EQ(std::make_pair(doublons[1].i, doublons[1].j), std::make_pair(0, 2));
    EXPECT_EQ(std::make_pair(doublons[2].i, doublons[2].j), std::make_pair(1, 2));
}

// The search finds a code in the column chosen; the list prints on the PDF printer with the
// formulas' numbers, names and codes (Info1 and Info2 left out).
TEST_F(Codes_formules, Recherche_et_impression_de_la_liste) {
    Formule(100, "ALIMENT A", "A1,,COMP");
    Formule(101, "ALIMENT B", "F1,G1");
    FRM_formules fenetre;
    fenetre.Active();
    auto& G = *fenetre.GRD_formule;

    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    fenetre.TXT_recherche->Fixe_texte(QStringLiteral("  "));
    fenetre.Rechercher();
    fenetre.TXT_recherche->Fixe_texte(QStringLiteral("F1"));
    fenetre.Rechercher();  // a factory code, searched among management codes
    EXPECT_EQ(Messages::Textes(), QStringList({"Saisissez un code à chercher !", "Code introuvable !"}));
    foundation::Coche(fenetre.OPT_recherche_1, true);
    fenetre.Rechercher();
    EXPECT_EQ(std::make_pair(G.Ligne(), G.Colonne()), std::make_pair(2, 3));
    Messages::Efface();

    // Enter moves right, then to the next row's management code, then back to the top.
    G.Fixe_cellule(1, 4);
    int entree = foundation::touche_entree;
    Q_EMIT G.Touche_pressee(entree);
    EXPECT_EQ(std::make_pair(G.Ligne(), G.Colonne()), std::make_pair(1, 5));
    Q_EMIT G.Touche_pressee(entree = foundation::touche_entree);
    EXPECT_EQ(std::make_pair(G.Ligne(), G.Colonne()), std::make_pair(2, 2));
    G.Fixe_cellule(2, 5);
    Q_EMIT G.Touche_pressee(entree = foundation::touche_entree);
    EXPECT_EQ(std::make_pair(G.Ligne(), G.Colonne()), std::make_pair(1, 2));

    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    const QString pdf = testsupport::Chemin(QStringLiteral("formules.pdf"));
    platform::Fixe_fichier_sortie(pdf);
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    fenetre.Imprimer();
    // The user is told where the PDF went.
    EXPECT_EQ(Messages::Textes(),
              QStringList({"Voulez-vous imprimer la liste des formules ?",
                           QStringLiteral("Le document a été écrit en PDF dans le fichier :\n") + pdf}));
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("LISTE DES FORMULES SYSTÈME 35"))) << texte.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("1 +100 +ALIMENT A +A1 +A1")).match(texte).hasMatch())
        << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("COMP")));
}
