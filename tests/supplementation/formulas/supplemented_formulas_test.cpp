// The supplemented formulas of a base formula without the window: what is offered, how the grid is
// filled, ticked and checked, and what a save writes.
#include "supplementation/formulas/supplemented_formulas.h"

#include <gtest/gtest.h>

#include "formulas_fixture.h"
#include "foundation/widgets/grid.h"

using namespace supplementation;
using foundation::Modele_grille;
using platform::Reponse;
using testsupport::Messages;
namespace c = colonne_association;

namespace {

class Association : public Formules_supplementees {
protected:
    void SetUp() override {
        Formules_supplementees::SetUp();
        Base(10001, QStringLiteral("ALIMENT"));
        Base(10002, QStringLiteral("PORCELET 2EME AGE"), 80);
        Formule_supplementee({.base = "10001",
                              .supplementation = "CU",
                              .code_gescom = "G10001+CU",
                              .code_usine = "SU1000101",
                              .nom = "ALIMENT + CU",
                              .code_gescom_base = "G10001"});
        Formule_supplementee({.base = "10001",
                              .supplementation = "CU",
                              .code_gescom = "G10001+C2",
                              .code_usine = "SU1000102",
                              .nom = "ALIMENT CUIVRE BIS",
                              .code_gescom_base = "G10001",
                              .active = 0});
        Formule_supplementee({.base = "10001",
                              .supplementation = "XX",
                              .code_gescom = "G10001+XX",
                              .code_usine = "SU1000199",
                              .nom = "ALIMENT + XX",
                              .code_gescom_base = "G10001"});
        formule.numero = QStringLiteral("10001");
        formule.nom = QStringLiteral("ALIMENT");
        formule.code_usine = QStringLiteral("U10001");
        formule.code_gestion = QStringLiteral("G10001");
    }
    // The grid of the base formula as the window loads it, with its snapshot and memory.
    void Charge(const QString& espece = QString()) {
        Prepare_grille_association(g);
        QString erreur;
        Remplit_supplementations(g, Lit_supplementations_offertes(espece, erreur).value());
        Place_formules_supplementees(g, Lit_formules_supplementees(formule.numero, erreur).value());
        foundation::Copie_grille_controle(g, controle);
        foundation::Copie_grille_controle(g, memoire);
    }
    bool Enregistre() {
        return transfer::Execute_enregistrement(Instructions_association(g, controle, formule, QDate(2026, 12, 14)));
    }

    Formule_base formule;
    Modele_grille g, controle, memoire;
};

}  // namespace

// The choice: the site's formulas that have a version; a chosen formula's codes, and its species
// turned into the management species whose supplementations suit it.
TEST_F(Association, Formule_choisie_et_son_espece) {
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM,CODE_ADM"), {10009, 35, "SANS VERSION", "U9,G9"});
    Ligne(QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR"), {10009, "FR", "SANS VERSION"});
    QString erreur;
    const auto par_nom = Lit_formules_site(false, erreur);
    ASSERT_TRUE(par_nom) << erreur.toStdString();
    QStringList lignes;
    for (const Formule_site& f : *par_nom) lignes << Ligne_formule_site(f);
    EXPECT_EQ(lignes,
              QStringList({"ALIMENT                       10001     ", "PORCELET 2EME AGE             10002     "}));
    EXPECT_EQ(Numero_ligne_formule(lignes[1]), QStringLiteral("10002"));

    const Formule_base porcs = Lit_formule_base(QStringLiteral("10001"), true);
    EXPECT_EQ(porcs.nom, QStringLiteral("ALIMENT"));
    EXPECT_EQ(porcs.code_usine, QStringLiteral("U10001"));
    EXPECT_EQ(porcs.code_gestion, QStringLiteral("G10001"));
    EXPECT_EQ(porcs.code_espece_orben, QStringLiteral("7"));
    EXPECT_EQ(porcs.code_espece, QStringLiteral("N"));
    EXPECT_EQ(porcs.espece, QStringLiteral("PORC CROISSANCE"));
    EXPECT_EQ(porcs.espece_orben, QStringLiteral("PORCS"));
    // A species whose management species is blank filters nothing; a factory without species neither.
    EXPECT_EQ(Lit_formule_base(QStringLiteral("10002"), true).code_espece, QString());
    EXPECT_EQ(Lit_formule_base(QStringLiteral("10001"), false).code_espece, QString());

    QString usine, gestion;
    EXPECT_TRUE(Codes_formule_base(QStringLiteral("10002"), usine, gestion));
    EXPECT_EQ(usine + "|" + gestion, QStringLiteral("U10002|G10002"));
    EXPECT_FALSE(Codes_formule_base(QStringLiteral("99999"), usine, gestion));
}

// A species lists only the supplementations reserved for it; without one, all the site's.
TEST_F(Association, Supplementations_offertes_par_espece) {
    const std::vector<std::pair<QString, QStringList>> cas = {
        {"N", {"CU", "M1"}}, {"L", {"CU"}}, {"K", {}}, {"", {"CU", "M1", "Z9"}}, {"0", {"CU", "M1", "Z9"}}};
    for (const auto& [espece, attendus] : cas) {
        QString erreur;
        const auto offertes = Lit_supplementations_offertes(espece, erreur);
        ASSERT_TRUE(offertes) << erreur.toStdString();
        QStringList codes;
        for (const auto& s : *offertes) codes << s.code;
        EXPECT_EQ(codes, attendus) << espece.toStdString();
    }
}

// Two supplemented formulas of one supplementation are two lines with the same N°, code and name;
// a row whose supplementation is not offered is not shown.
TEST_F(Association, Deux_formules_d_une_supplementation) {
    Charge();
    EXPECT_EQ(Colonne(g, c::numero), QStringList({"1", "1", "2", "3"}));
    EXPECT_EQ(Colonne(g, c::code), QStringList({"CU", "CU", "M1", "Z9"}));
    EXPECT_EQ(Colonne(g, c::ok), QStringList({"X", "X", "", ""}));
    EXPECT_EQ(Colonne(g, c::code_gestion), QStringList({"G10001+CU", "G10001+C2", "", ""}));
    EXPECT_EQ(Colonne(g, c::code_usine), QStringList({"SU1000101", "SU1000102", "", ""}));
    EXPECT_EQ(Colonne(g, c::active), QStringList({"X", "", "", ""}));
    EXPECT_EQ(Colonne(g, c::gestion_base), QStringList({"G10001", "G10001", "", ""}));
}

// Ticking proposes the codes and the name by the factory's rules; a line unticked and ticked again
// gets its factory code and name back, and its management code anew only when it is automatic.
TEST_F(Association, Codes_et_noms_proposes) {
    const std::vector<std::pair<int, QString>> noms = {
        {0, "ALIMENT + M1"}, {1, "ALIMENT + AMOXICILLINE"}, {2, "ALIMENT"}};
    for (const auto& [mode, attendu] : noms) {
        factories::usine.MODE_ATTRIBUTION_NUS = mode;
        Charge();
        Coche_ligne(g, memoire, 3, formule);
        EXPECT_EQ(g.Texte(3, c::nom_formule), attendu) << mode;
        EXPECT_EQ(g.Texte(3, c::code_usine), QStringLiteral("SU1000103")) << "01 and 02 are taken";
        EXPECT_EQ(g.Texte(3, c::code_gestion), QStringLiteral("G10001+M1"));
        EXPECT_EQ(g.Texte(3, c::ok) + g.Texte(3, c::active), QStringLiteral("XX"));
    }
    EXPECT_EQ(Nom_propose(0, QStringLiteral("ALIMENT"), QStringLiteral("S1"), QStringLiteral("SEL")),
              QStringLiteral("ALIMENT + S1"));

    factories::usine.MODE_ATTRIBUTION_NUS = 0;
    Charge();
    g.Fixe_texte(2, c::nom_formule, QStringLiteral("NOM CHOISI"));
    memoire.Fixe_texte(2, c::nom_formule, QStringLiteral("NOM CHOISI"));
    Decoche_ligne(g, memoire, 2);
    EXPECT_EQ(g.Texte(2, c::ok) + g.Texte(2, c::code_usine) + g.Texte(2, c::code_gestion) + g.Texte(2, c::active),
              QString());
    Coche_ligne(g, memoire, 2, formule);
    EXPECT_EQ(g.Texte(2, c::code_usine), QStringLiteral("SU1000102"));
    EXPECT_EQ(g.Texte(2, c::nom_formule), QStringLiteral("NOM CHOISI"));
    EXPECT_EQ(g.Texte(2, c::code_gestion), QStringLiteral("G10001+CU"));  // proposed anew by the rule

    // Codes typed by hand: nothing proposed, the name neither.
    factories::usine.ATTRIBUTION_MANUELLE_CGS = true;
    factories::usine.ATTRIBUTION_MANUELLE_CUS = true;
    Decoche_ligne(g, memoire, 2);
    Coche_ligne(g, memoire, 2, formule);
    EXPECT_EQ(g.Texte(2, c::code_gestion), QString());
    EXPECT_EQ(g.Texte(2, c::code_usine), QStringLiteral("SU1000102"));
    Coche_ligne(g, memoire, 4, formule);
    EXPECT_EQ(g.Texte(4, c::code_usine) + g.Texte(4, c::nom_formule) + g.Texte(4, c::code_gestion), QString());
}

// What stops a save, line by line, in order.
TEST_F(Association, Refus_avant_enregistrement) {
    struct Cas {
        const char* titre;
        std::function<void(Modele_grille&)> change;
        QString message;
    };
    const auto fixe = [](int l, int col, const char* t) {
        return [=](Modele_grille& m) { m.Fixe_texte(l, col, QString::fromUtf8(t)); };
    };
    const std::vector<Cas> cas = {
        {"tel que chargé", [](Modele_grille&) {}, QString()},
        {"code gestion absent", fixe(2, c::code_gestion, ""), "Le code gestion doit figurer en ligne 2 !"},
        {"code usine absent", fixe(1, c::code_usine, " "), "Le code usine doit figurer en ligne 1 !"},
        {"nom absent", fixe(2, c::nom_formule, ""), "Le nom de la formule supplémentée doit figurer en ligne 2 !"},
        {"même code gestion", fixe(2, c::code_gestion, "G10001+CU"),
         "Doublon de code gestion entre les lignes 1 et 2 !"},
        {"noms égaux aux accents et à la casse près", fixe(2, c::nom_formule, "aliment + cû"),
         "Doublon de nom entre les lignes 1 et 1 !"},
        {"même code usine, même supplémentation", fixe(2, c::code_usine, "SU1000101"), QString()},
        {"même code usine, autre supplémentation",
         [](Modele_grille& m) {
             for (auto [col, t] : {std::pair{c::ok, "X"}, std::pair{c::code_usine, "SU1000101"},
                                   std::pair{c::code_gestion, "G10001+M1"}, std::pair{c::nom_formule, "AUTRE"}})
                 m.Fixe_texte(3, col, QString::fromUtf8(t));
         },
         "Doublon de code usine entre les lignes 1 et 3 !"},
    };
    for (const Cas& k : cas) {
        Charge();
        k.change(g);
        EXPECT_EQ(Refus_association(g), k.message) << k.titre;
    }
}

// A save writes only the changed lines: a change of the second formula of a supplementation
// touches its own row only, a new one is written active whatever "Act" shows, an unticked one is
// deleted; apostrophes are stored as typed.
TEST_F(Association, Enregistrement_ligne_par_ligne) {
    Charge();
    g.Fixe_texte(2, c::nom_formule, QStringLiteral("ALIMENT D'ÉTÉ"));
    g.Fixe_texte(2, c::active, QStringLiteral("X"));
    Coche_ligne(g, memoire, 3, formule);
    g.Fixe_texte(3, c::active, QString());
    ASSERT_TRUE(Enregistre());
    EXPECT_EQ(Stockees(),
              QStringList(
                  {"G10001+C2|SU1000102|ALIMENT D'ÉTÉ|ALIMENT D'ÉTÉ|1", "G10001+CU|SU1000101|ALIMENT + CU|NOM USINE|1",
                   "G10001+M1|SU1000103|ALIMENT + M1|ALIMENT + M1|1", "G10001+XX|SU1000199|ALIMENT + XX|NOM USINE|1"}));
    EXPECT_EQ(Lignes("select Code_orben_base||'|'||Code_usine_base||'|'||Code_gescom_base||'|'||"
                     "Code_supplementation||'|'||Nom_orben_base||'|'||Nom_gescom_base||'|'||Date_creation from "
                     "VESTRIM_FORM_SUPPL where Code_gescom = 'G10001+M1'"),
              QStringList{"10001|U10001|G10001|M1|ALIMENT|ALIMENT|2026-12-14 00:00:00"});

    // Then, from that state: the first line's management code changed, the second unticked.
    foundation::Copie_grille_controle(g, controle);
    g.Fixe_texte(1, c::code_gestion, QStringLiteral("G10001+C1"));
    Decoche_ligne(g, memoire, 2);
    ASSERT_TRUE(Enregistre());
    EXPECT_EQ(Stockees(), QStringList({"G10001+C1|SU1000101|ALIMENT + CU|ALIMENT + CU|1",
                                       "G10001+M1|SU1000103|ALIMENT + M1|ALIMENT + M1|1",
                                       "G10001+XX|SU1000199|ALIMENT + XX|NOM USINE|1"}));
    // Nothing changed: nothing to write.
    foundation::Copie_grille_controle(g, controle);
    EXPECT_TRUE(Instructions_association(g, controle, formule, QDate(2026, 12, 14)).empty());
}

// A management code freed by one line and taken by another in the same save.
TEST_F(Association, Code_libere_et_repris) {
    Charge();
    Decoche_ligne(g, memoire, 2);
    Coche_ligne(g, memoire, 4, formule);
    g.Fixe_texte(4, c::code_gestion, QStringLiteral("G10001+C2"));
    ASSERT_TRUE(Enregistre()) << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Lignes("select Code_supplementation from VESTRIM_FORM_SUPPL where Code_gescom = 'G10001+C2'"),
              QStringList{"Z9"});
}

// A statement the base refuses: nothing of the save is written, and the user is told why.
TEST_F(Association, Refus_de_la_base_rien_n_est_ecrit) {
    Charge();
    const QStringList avant = Stockees();
    g.Fixe_texte(1, c::nom_formule, QStringLiteral("ALIMENT CUIVRE"));
    Coche_ligne(g, memoire, 3, formule);
    Refuse_ecriture(QStringLiteral("VESTRIM_FORM_SUPPL"));
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Enregistre());
    EXPECT_EQ(Stockees(), avant);
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].contains(QStringLiteral("Aucun changement n'a été enregistré")));
}

// The line menu's rules: duplicate, the only line of a supplementation, the archived line.
TEST_F(Association, Menu_de_ligne) {
    Charge();
    Duplique_ligne(g, controle, memoire, 3);
    EXPECT_EQ(Colonne(g, c::code), QStringList({"CU", "CU", "M1", "M1", "Z9"}));
    EXPECT_EQ(Colonne(controle, c::numero), Colonne(g, c::numero));
    EXPECT_EQ(g.Texte(4, c::numero) + g.Texte(4, c::nom) + g.Texte(4, c::ok), QStringLiteral("2AMOXICILLINE"));
    EXPECT_FALSE(foundation::Ligne_modifiee(g, 4, controle));
    EXPECT_FALSE(Ligne_unique(g, 1));
    EXPECT_FALSE(Ligne_unique(g, 4));
    EXPECT_TRUE(Ligne_unique(g, 5));
    Retire_ligne(g, controle, memoire, 4);
    EXPECT_TRUE(Ligne_unique(g, 3));

    Vide_ligne_archivee(g, controle, memoire, 2);
    EXPECT_EQ(Colonne(g, c::ok), QStringList({"X", "", "", ""}));
    EXPECT_FALSE(foundation::Grille_modifiee(g, controle));
}

// Unticking a formula already made in a "QIR" factory: refused when it is the only one with that
// factory code, asked when another carries it; a count that cannot be made refuses.
TEST_F(Association, Decoche_d_une_formule_fabriquee) {
    EXPECT_TRUE(Decoche_permise(QStringLiteral("SU1000101")));  // no production base
    Production({QStringLiteral("SU1000101"), QStringLiteral("SU1000101")});
    EXPECT_TRUE(Decoche_permise(QStringLiteral("SU1000102")));
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Decoche_permise(QStringLiteral("SU1000101")));
    EXPECT_EQ(Messages::Textes(), QStringList{"Impossible, cette formule a déjà été fabriquée !"});

    Formule_supplementee(
        {.base = "10002", .supplementation = "CU", .code_gescom = "G10002+CU", .code_usine = "SU1000101"});
    Messages::Efface();
    Messages::Repondre({Reponse::Non, Reponse::Oui});
    EXPECT_FALSE(Decoche_permise(QStringLiteral("SU1000101")));
    EXPECT_TRUE(Decoche_permise(QStringLiteral("SU1000101")));
    EXPECT_EQ(Messages::Textes().value(0), QStringLiteral("Attention cette formule a déjà été fabriquée, une autre "
                                                          "assocation existe aussi, puis-je supprimer celle-là ?"));

    production->Execute(QStringLiteral("DROP TABLE EXPORT_FABRICATION"));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Decoche_permise(QStringLiteral("SU1000101")));
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(
        QStringLiteral("Impossible de vérifier si cette formule a déjà été fabriquée, elle est gardée : ")));
}
