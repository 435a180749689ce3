/*
 * Runs the formula reader against rows inserted in the formulation tables and checks the structure
 * it fills, the result code it returns, the questions it asks and the lines it adds to the error
 * file. A test inserts its formula with the fixture's helpers, queues the answers to the expected
 * questions, then reads through Lit or the full Lit_formule. Factory settings, the automatic mode
 * and the transfer flag are globals read during the call, so they must be set before it. Lines and
 * nutrients in the result are numbered from 1.
 */
#include "formula/reader/formula_reader.h"

#include <gtest/gtest.h>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_fixture.h"
#include "formula/formulation/schema_lookups.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"

using namespace formula;
using platform::Reponse;
using testsupport::Messages;

namespace {

class Lecteur : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        foundation::REP_TEMP = testsupport::Dossier_test();
        // Tests that say nothing of rounding rely on three decimals; those on rounding overwrite
        // this value before each reading.
        factories::usine.NB_DECIMALES_USINE = 3;
    }
    // A formula with one version and a line per share, raw materials numbered from sp * 10 + 1; the
    // raw materials get the codes "U<n>,G<n>" unless `codes_mp` says otherwise.
    void Formule(int sp, int ve, int toon, const QList<double>& parts,
                 const QString& code_adm = QStringLiteral("F1,G1"), int systeme = 35, double batch = 4000,
                 const QString& codes_mp = QStringLiteral("*")) {
        // The name is stored with a blank on each side, so a result such as "F100" also shows that
        // the reader trims it. With the default batch of 4000, one percent weighs 40 kg.
        Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM,CODE_ADM,COST_PD,VKP,BATCHQ"),
              {sp, systeme, QStringLiteral(" F") + QString::number(sp) + " ", code_adm, 10.5, 12, batch});
        Version(sp, ve, toon, {}, systeme);
        Composition(sp, ve, parts, systeme, codes_mp);
    }
    void Composition(int sp, int ve, const QList<double>& parts, int systeme = 35,
                     const QString& codes_mp = QStringLiteral("*")) {
        for (int i = 0; i < parts.size(); ++i) {
            const int gs = sp * 10 + i + 1 + ve * 1000;
            Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM"), {gs, QStringLiteral("MP") + QString::number(gs)});
            const QString codes = codes_mp == QStringLiteral("*") ? QStringLiteral("U%1,G%1").arg(gs) : codes_mp;
            // An empty `codes_mp` leaves the raw material without a row for the site, which
            // differs from a row whose codes are blank.
            if (!codes.isEmpty())
                Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {systeme, gs, codes});
            Ligne(QStringLiteral("ST_PFO_GS"), QStringLiteral("SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL"),
                  {sp, ve, gs, gs, systeme, parts[i]});
        }
    }
    // If the file can't be read the list is empty, so a test comparing with a list of messages
    // fails plainly instead of reading an empty optional.
    QStringList Erreurs() { return platform::Lit_lignes_windows(Chemin_rje_err()).value_or(QStringList{}); }
    // Lit_formule may replace the version it is given, so the number goes through a local
    // variable. A test that needs the version found must call Lit_formule itself.
    int16_t Lit(int sp, int ve, Type_formule& f, bool controle = false) {
        int32_t v = ve;
        return Lit_formule(sp, v, f, QString(), controle);
    }
};

TEST_F(Lecteur, CompositionArreteeAuDelaDeCentPourCent) {
    // The running total goes 60, 90, 110: the third line passes 100 and is kept, and the fourth,
    // of 5, is not read. That is why 3 lines and 110 are expected, not 4 and 115.
    Formule(100, 1, 1, {60, 30, 20, 5});
    Type_formule f;
    Messages::Repondre(Reponse::Non);
    // The error line is written whatever the answer. No changes the result, not the journal: the
    // count further down is 3 for three readings, one of which was refused.
    EXPECT_EQ(Lit(100, 1, f, true), refus_total);
    EXPECT_EQ(f.nb_lignes, 3);
    EXPECT_DOUBLE_EQ(f.total, 110);
    EXPECT_EQ(Erreurs(), QStringList{"La formule 100-1 (F100) n'est pas à 100% !"});
    EXPECT_EQ(Messages::Textes(),
              QStringList{"ATTENTION, la formule F100 (100) n'est pas à 100% (110), on l'extrait quand même ?"});

    // Yes goes on; the journal-free answer of the unattended mode too.
    Messages::Repondre(Reponse::Oui);
    EXPECT_EQ(Lit(100, 1, f, true), lecture_reussie);
    // In automatic mode the reading goes on as if Yes had been answered, without showing the
    // question; the error line is still added.
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    Messages::Efface();
    EXPECT_EQ(Lit(100, 1, f, true), lecture_reussie);
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_EQ(Erreurs().size(), 3);
}

TEST_F(Lecteur, PartsMinusculesEtLignes) {
    Formule(101, 1, 1, {99.99994, 0.00004, 0.00006});
    Type_formule f;
    ASSERT_EQ(Lit(101, 1, f), lecture_reussie);
    ASSERT_EQ(f.nb_lignes, 2);
    // The shares as read show in the total and the kilograms; the lines then go to the factory's
    // three decimals, the gap to the largest line.
    EXPECT_DOUBLE_EQ(f.lignes[1].pourcentage, 100);
    EXPECT_EQ(f.lignes[1].numero_mp, 2011);
    EXPECT_EQ(f.lignes[1].nom_mp, QStringLiteral("MP2011"));
    EXPECT_EQ(f.lignes[1].code_usine_mp, QStringLiteral("U2011"));
    EXPECT_EQ(f.lignes[1].code_gestion_mp, QStringLiteral("G2011"));
    EXPECT_DOUBLE_EQ(f.lignes[2].pourcentage, 0);
    EXPECT_DOUBLE_EQ(f.lignes[2].quantite_batch, 0.0001 * 40);
    EXPECT_EQ(f.lignes[2].numero_mp, 2013);
    EXPECT_NEAR(f.total, 100, 1e-9);
    EXPECT_EQ(f.nom, QStringLiteral("F101"));
    EXPECT_EQ(f.nom_court, QStringLiteral("F101"));
    EXPECT_EQ(f.taille_batch, 4000);
    EXPECT_DOUBLE_EQ(f.prix_vente, 12);
    EXPECT_DOUBLE_EQ(f.lignes[1].quantite_batch, 99.9999 * 40);
}

TEST_F(Lecteur, VersionAfficheeQuandLInterneManque) {
    // Internal versions 5 and 7 both carry the displayed number 3, and no internal version is 3.
    Formule(102, 5, 3, {100});
    Version(102, 7, 3);
    Composition(102, 7, {100});
    Type_formule f;
    int32_t version = 3;
    bool affichee = false;
    // Starts at 9 so that the 0 expected below proves the reader writes this output even when no
    // mineral is passed.
    int16_t mineraux = 9;
    ASSERT_EQ(Lit_formule(102, version, f, QString(), false, QString(), affichee, 0, {}, {}, {}, {}, false, mineraux),
              lecture_reussie);
    // The displayed number is tried once the internal one is not found, and 7 is taken over 5. The
    // caller's variable then holds the internal number, while `indice_version` keeps the displayed
    // 3.
    EXPECT_EQ(version, 7);
    EXPECT_TRUE(affichee);
    EXPECT_EQ(mineraux, 0);
    EXPECT_EQ(f.version_interne, 7);
    EXPECT_EQ(f.indice_version, 3);
    version = 9;
    // 9 is neither an internal nor a displayed version of this formula, so both searches fail.
    EXPECT_EQ(Lit(102, 9, f), formule_introuvable);
}

TEST_F(Lecteur, DecalageDesVersionsAfficheesEtTailleDeBatch) {
    struct Cas {
        int systeme, toon;
        double batch;
        int indice, taille;
    };
    // Systems 29 and 26 add 100 to the displayed version (105 gives 205, 7 gives 107), while 35
    // leaves it alone. A batch of 32000 is kept, 32001 is replaced by 5000, and 1000.4 loses its
    // decimals.
    const std::vector<Cas> cas = {
        {29, 105, 32001, 205, 5000}, {26, 7, 32000, 107, 32000}, {35, 105, 1000.4, 105, 1000}};
    int sp = 110;
    for (const Cas& c : cas) {
        Formule(sp, 1, c.toon, {100}, QStringLiteral("A"), c.systeme, c.batch);
        Type_formule f;
        ASSERT_EQ(Lit(sp, 1, f), lecture_reussie);
        EXPECT_EQ(f.indice_version, c.indice) << c.systeme;
        EXPECT_EQ(f.taille_batch, c.taille) << c.systeme;
        EXPECT_EQ(f.systeme, QString::number(c.systeme));
        // A new number for each case keeps its rows from mixing with those of the cases before,
        // since they share one database within the test.
        ++sp;
    }
}

TEST_F(Lecteur, CodesAdministratifs) {
    struct Cas {
        QString code_adm, usine, gestion, compatibilite, label;
    };
    // The parts are factory, management, compatibility, then everything after the third comma as
    // the label, trimmed at its ends only. An empty or missing management code takes the factory
    // code: "a,,c" gives "a" twice.
    const std::vector<Cas> cas = {
        {"a,,c", "a", "a", "c", ""},
        {" a , b , c , d , e ", "a", "b", "c", "d , e"},
        {"abc", "abc", "abc", "", ""},
    };
    int sp = 120;
    for (const Cas& c : cas) {
        Formule(sp, 1, 1, {100}, c.code_adm, 35, 4000, QStringLiteral(",x ,y"));
        Type_formule f;
        ASSERT_EQ(Lit(sp, 1, f), lecture_reussie);
        EXPECT_EQ(f.code_usine, c.usine) << c.code_adm.toStdString();
        EXPECT_EQ(f.code_gestion, c.gestion) << c.code_adm.toStdString();
        EXPECT_EQ(f.code_compatibilite, c.compatibilite) << c.code_adm.toStdString();
        EXPECT_EQ(f.code_label, c.label) << c.code_adm.toStdString();
        // The comma that opens ",x ,y" is skipped, so x is the factory code and not the management
        // code.
        EXPECT_EQ(f.lignes[1].code_usine_mp, QStringLiteral("x"));
        EXPECT_EQ(f.lignes[1].code_gestion_mp, QStringLiteral("y"));
        ++sp;
    }
    // The factory sends the formulation numbers as codes.
    factories::usine.ENVOI_CODES_FORM_USINE = true;
    factories::usine.ENVOI_CODES_MATIERES_GESTION = true;
    Type_formule f;
    // Formula 120 is the first case, "a,,c". Its factory code becomes its number but the
    // management code stays "a": the fallback uses the stored code, not the number that replaces
    // it.
    ASSERT_EQ(Lit(120, 1, f), lecture_reussie);
    EXPECT_EQ(f.code_usine, QStringLiteral("120"));
    EXPECT_EQ(f.code_gestion, QStringLiteral("a"));
    EXPECT_EQ(f.lignes[1].code_gestion_mp, QString::number(f.lignes[1].numero_mp));
}

TEST_F(Lecteur, CodesDesMatieres) {
    struct Cas {
        QString codes, usine, gestion, troisieme, quatrieme;
    };
    // A single code serves for both factory and management, but an empty second code followed by a
    // third stays empty: "U1,,T3" gives no management code, unlike "a,,c" for a formula. Whatever
    // follows the third comma goes whole into the fourth code.
    const std::vector<Cas> cas = {
        {"U1", "U1", "U1", "", ""},
        {"  U1  ", "U1", "U1", "", ""},
        {",U1", "U1", "U1", "", ""},
        {" U1 , G1 ", "U1", "G1", "", ""},
        {"U1,G1, T3 ", "U1", "G1", " T3", ""},  // a lone third code keeps its leading blanks
        {"U1,G1, T3 , F4 ", "U1", "G1", "T3", "F4"},
        {"U1,,T3", "U1", "", "T3", ""},
        {"U1,G1,T3,F4,F5", "U1", "G1", "T3", "F4,F5"},
        {"", "", "", "", ""},  // no row of the site
    };
    int sp = 180;
    for (const Cas& c : cas) {
        Formule(sp, 1, 1, {100}, QStringLiteral("F1,G1"), 35, 4000, c.codes);
        Type_formule f;
        ASSERT_EQ(Lit(sp, 1, f), lecture_reussie);
        const Type_ligne_mp& l = f.lignes[1];
        // The four codes are compared as one list, so a failure shows at once which code slid into
        // its neighbour's place.
        EXPECT_EQ(QStringList({l.code_usine_mp, l.code_gestion_mp, l.code_mp_3, l.code_mp_4}),
                  QStringList({c.usine, c.gestion, c.troisieme, c.quatrieme}))
            << c.codes.toStdString();
        ++sp;
    }
}

TEST_F(Lecteur, ArrondiAuxDecimalesDeLUsine) {
    Formule(130, 1, 1, {33.334, 33.333, 33.333});
    Formule(131, 1, 1, {50.12345, 49.87655});
    Formule(132, 1, 1, {50.25, 49.5});
    struct Cas {
        int sp, decimales;
        QList<double> attendu;
    };
    // At two decimals the shares of 130 all become 33.33, or 99.99 in total; the missing 0.01 goes
    // to the first line, the largest as stored. A setting of 0 does not give whole numbers:
    // formula 131 comes out with three decimals.
    const std::vector<Cas> cas = {
        {130, 2, {33.34, 33.33, 33.33}},
        {131, 0, {50.123, 49.877}},
        {131, 1, {50.1, 49.9}},
        // A gap of 0.25 stays.
        {132, 1, {50.3, 49.5}},
    };
    for (const Cas& c : cas) {
        // The setting changes between readings of the same rows: 131 is read at 0 and then at 1
        // decimal, so rounding must act on the result and leave the stored shares as they are.
        factories::usine.NB_DECIMALES_USINE = c.decimales;
        Type_formule f;
        ASSERT_EQ(Lit(c.sp, 1, f), lecture_reussie);
        QList<double> obtenu;
        for (int i = 1; i <= f.nb_lignes; ++i) obtenu << f.lignes[size_t(i)].pourcentage;
        ASSERT_EQ(obtenu.size(), c.attendu.size());
        for (int i = 0; i < obtenu.size(); ++i) EXPECT_NEAR(obtenu[i], c.attendu[i], 1e-9) << c.sp << " " << i;
    }
    factories::usine.NB_DECIMALES_USINE = 2;
    Type_formule f;
    ASSERT_EQ(Lit(130, 1, f), lecture_reussie);
    // Here the weight follows the share after rounding and closing of the gap: 33.34 * 40 = 1333.6
    // kg, where the stored 33.334 would give 1333.36.
    EXPECT_NEAR(f.lignes[1].quantite_batch, 33.34 * 40, 1e-9);
}

TEST_F(Lecteur, FormuleNumeroZeroEtSansComposition) {
    // Formula 0 does have a line of 100 %, yet it is reported as having no composition: the number
    // 0 is enough for that result.
    Formule(0, 1, 1, {100});
    Type_formule f;
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Lit(0, 1, f), formule_sans_composition);
    EXPECT_EQ(Messages::Textes(), QStringList{"Attention, la formule 0 n'a pas de composition renseignée, Impossible "
                                              "de la transférer en l'état !"});
    // Formula 140 gets a version but no row in SP, so it is not found, rather than found without
    // composition.
    Version(140, 1, 1);
    EXPECT_EQ(Lit(140, 1, f), formule_introuvable);
}

TEST_F(Lecteur, DescriptionRaisonEtCommentairesDeLEntete) {
    // Reason 5 has a code and a French text, 6 a code but only a Dutch text, and 7 a French text
    // without a code. The cases below show that the text and the code are not filled under the
    // same conditions.
    Ligne(QStringLiteral("ET_REASON"), QStringLiteral("NR,CODE"), {5, QStringLiteral("PRIX")});
    Ligne(QStringLiteral("ET_REASON"), QStringLiteral("NR,CODE"), {6, QStringLiteral("QUAL")});
    Ligne(QStringLiteral("ET_REASON_TAAL"), QStringLiteral("ET_REASON_NR,TAAL_CODE,DESCR"),
          {5, QStringLiteral("FR"), QStringLiteral("Variation des prix")});
    Ligne(QStringLiteral("ET_REASON_TAAL"), QStringLiteral("ET_REASON_NR,TAAL_CODE,DESCR"),
          {5, QStringLiteral("NL"), QStringLiteral("Prijs")});
    Ligne(QStringLiteral("ET_REASON_TAAL"), QStringLiteral("ET_REASON_NR,TAAL_CODE,DESCR"),
          {6, QStringLiteral("NL"), QStringLiteral("Kwaliteit")});
    Ligne(QStringLiteral("ET_REASON_TAAL"), QStringLiteral("ET_REASON_NR,TAAL_CODE,DESCR"),
          {7, QStringLiteral("FR"), QStringLiteral("Sans code")});
    struct Cas {
        int sp;
        QVariant description, langue, raison;
        QString nom, libelle, code;
        int16_t resultat = lecture_reussie;
    };
    const QString fr = QStringLiteral("FR");
    // The French description, trimmed, replaces the name; if it is blank or absent the name in SP
    // stays. Reason 6 loses its code along with its text, while 7 keeps its text alone. Formula 0
    // shows that the header is filled even when the result is a refusal.
    const std::vector<Cas> cas = {
        {170, QStringLiteral("  Truie gestante  "), fr, 5, "Truie gestante", "Variation des prix", "PRIX"},
        {171, QStringLiteral("   "), fr, 6, "F171", "", ""},  // blank description; reason without French text
        {172, QStringLiteral("Zeug"), QStringLiteral("NL"), {}, "F172", "", ""},  // no French row, no reason
        {173, {}, {}, 7, "F173", "Sans code", ""},  // no description row; a French reason without its code
        {0, QStringLiteral("Zéro"), fr, 5, "F0", "Variation des prix", "PRIX", formule_sans_composition},
    };
    for (const Cas& c : cas) {
        Formule(c.sp, 1, 1, {100});
        if (c.langue.isValid())
            Ligne(QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR"), {c.sp, c.langue, c.description});
        // The update comes after the formula is inserted because it fills columns of the version
        // row that Formule has just created.
        base->Execute(QStringLiteral("UPDATE ST_PFO SET ET_REASON_NR = ?, KOMM = ?, KOMM2 = ? WHERE SP_NR = ?"),
                      {c.raison, QStringLiteral("Moins de blé\r\nPlus d'orge"), QStringLiteral("Vu"), c.sp});
        Type_formule f;
        // An old value is left on purpose: the cases without a code expect an empty string, so the
        // reader has to clear the field and not merely skip it.
        f.code_raison = QStringLiteral("ancien");
        if (c.resultat != lecture_reussie) Messages::Repondre(Reponse::Ok);
        ASSERT_EQ(Lit(c.sp, 1, f), c.resultat) << c.sp;
        EXPECT_EQ(f.nom, c.nom) << c.sp;
        EXPECT_EQ(f.libelle_raison, c.libelle) << c.sp;
        EXPECT_EQ(f.code_raison, c.code) << c.sp;
        // The line break inside the stored comment comes back as visible markers, which keeps the
        // comment on one line.
        EXPECT_EQ(f.commentaire, QStringLiteral("Moins de blé<CR><LF>Plus d'orge")) << c.sp;
        EXPECT_EQ(f.commentaire_2, QStringLiteral("Vu")) << c.sp;
        EXPECT_EQ(f.date_validation, QDateTime(QDate(2026, 1, 10), QTime(0, 0))) << c.sp;
    }
}

TEST_F(Lecteur, QuestionLabelPourLeCodeLSeulement) {
    // The label is the fourth part of the code. The comparison respects case: "L" raises the
    // question, "l" in formula 151 does not.
    Formule(150, 1, 1, {100}, QStringLiteral("a,b,c,L"));
    Formule(151, 1, 1, {100}, QStringLiteral("a,b,c,l"));
    Type_formule f;
    Messages::Repondre(Reponse::Non);
    EXPECT_NE(Lit(150, 1, f), lecture_reussie);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Attention, la formule 150 est un aliment LABEL, voulez-vous vraiment l'envoyer ?"});
    Messages::Efface();
    EXPECT_EQ(Lit(151, 1, f), lecture_reussie);
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

TEST_F(Lecteur, CodesManquantsEtQuestionsDuTransfert) {
    // Two things are missing: the formula's own codes, stored as an empty string, and the site row
    // of its raw material, left out by the empty last argument. They lead to two separate
    // questions.
    Formule(160, 1, 1, {100}, QStringLiteral(""), 35, 4000, QString());
    Type_formule f;
    Messages::Repondre(Reponse::Non);
    EXPECT_EQ(Lit(160, 1, f, true), refus_codes);
    EXPECT_EQ(Erreurs(), QStringList{"La formule 160-1 (F160) n'a pas les codes de toutes ses MP renseignés !"});
    // With this format the same missing codes no longer stop the reading. The setting is cleared
    // afterwards so that the next part meets the check again.
    factories::usine.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("VERLAIX");
    EXPECT_EQ(Lit(160, 1, f, true), lecture_reussie);
    factories::usine.FORMAT_FICHIER_FORM_DEST_USINE.clear();
    transfert_en_cours = true;
    Messages::Efface();
    // The answers follow the order of the questions: Yes passes the raw-material codes, No then
    // refuses the missing management code, which is asked about during a transfer.
    Messages::Repondre({Reponse::Oui, Reponse::Non});
    EXPECT_NE(Lit(160, 1, f, true), lecture_reussie);
    // value(1) takes the second message and gives an empty string if there is none, so the test
    // fails on the comparison and not on the index.
    EXPECT_EQ(Messages::Textes().value(1),
              QStringLiteral("ATTENTION, la formule 160 n'a pas de code gestion, voulez-vous vraiment continuer ?"));
}

TEST_F(Lecteur, ControleDeValidite) {
    Type_formule f;
    f.numero = 7;
    f.indice_version = 2;
    f.nom = QStringLiteral("Porc");
    // 99.9996 is accepted as 100 and 99.9994 further down is not, which places the limit between
    // the two, as rounding to three decimals would.
    f.total = 99.9996;
    Type_ligne_mp l;
    l.code_usine_mp = QStringLiteral("U");
    // The line has a factory code and no management code, which is enough for the check; the empty
    // line added next has neither.
    Ajoute_ligne(f, l);
    EXPECT_EQ(Controle_validite_formule(f), 0);
    Ajoute_ligne(f, Type_ligne_mp{});
    EXPECT_EQ(Controle_validite_formule(f, QStringLiteral("S1")), 2);
    f.total = 99.9994;
    // Both faults are present and both are written, the total first, but the value returned is
    // that of the total: 1 wins over 2.
    EXPECT_EQ(Controle_validite_formule(f), 1);
    EXPECT_EQ(Erreurs(), QStringList({"La formule 7-2 (Porc) supplémentée de S1 n'a pas les codes de toutes ses MP "
                                      "renseignés !",
                                      "La formule 7-2 (Porc) n'est pas à 100% !",
                                      "La formule 7-2 (Porc) n'a pas les codes de toutes ses MP renseignés !"}));
}

TEST_F(Lecteur, Nutriments) {
    Formule(170, 1, 1, {100});
    Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {1, QStringLiteral(" [VOLUME] ")});
    Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {2, QStringLiteral(" PROT ")});
    Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {3, QStringLiteral("ENORME")});
    Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {0, QStringLiteral("ZERO")});
    // Of the four rows one is kept: the volume, the value of 1e9 and the nutrient numbered 0 are
    // left out. The one kept moves up to position 1, with its name trimmed.
    for (const auto& [nu, valeur] : std::vector<std::pair<int, double>>{{1, 100}, {2, 16.5}, {3, 1e9}, {0, 4}})
        Ligne(QStringLiteral("ST_PFO_NU"), QStringLiteral("SP_NR,VE_NR,NU_NR,AANDEEL"), {170, 1, nu, valeur});
    Type_formule f;
    ASSERT_EQ(Lit(170, 1, f), lecture_reussie);
    ASSERT_EQ(f.nb_nutriments, 1);
    EXPECT_EQ(f.nutriments[1], (Type_nutriment{2, QStringLiteral("PROT"), 16.5}));

    Formule(171, 1, 1, {100});
    // Numbers 10 to 311 make 302 nutrients. The first 300 in order of number are kept, up to 309,
    // and the last two are dropped without failing the reading, unlike a formula with too many
    // lines.
    for (int nu = 10; nu < 312; ++nu) {
        Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {nu, QStringLiteral("N") + QString::number(nu)});
        Ligne(QStringLiteral("ST_PFO_NU"), QStringLiteral("SP_NR,VE_NR,NU_NR,AANDEEL"), {171, 1, nu, nu});
    }
    ASSERT_EQ(Lit(171, 1, f), lecture_reussie);
    EXPECT_EQ(f.nb_nutriments, 300);
    EXPECT_EQ(f.nutriments[300].numero_nutriment, 309);
}

TEST_F(Lecteur, NutrimentsPendantUnEnvoiCommeHorsEnvoi) {
    Formule(172, 1, 1, {100});
    for (const auto& [nu, nom] : std::vector<std::pair<int, QString>>{
             {1, " [VOLUME] "}, {2, " PROT "}, {3, "ENORME"}, {0, "ZERO"}, {4, "Lysine"}})
        Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {nu, nom});
    // Nutrient 5 has no row in NU: the join leaves it out.
    for (const auto& [nu, valeur] :
         std::vector<std::pair<int, double>>{{1, 100}, {2, 16.5}, {3, 1e9}, {0, 4}, {4, 1.25}, {5, 7}})
        Ligne(QStringLiteral("ST_PFO_NU"), QStringLiteral("SP_NR,VE_NR,NU_NR,AANDEEL"), {172, 1, nu, valeur});
    Type_formule hors_envoi, pendant_envoi;
    ASSERT_EQ(Lit(172, 1, hors_envoi), lecture_reussie);
    ASSERT_EQ(hors_envoi.nb_nutriments, 2);
    EXPECT_EQ(hors_envoi.nutriments[1], (Type_nutriment{2, QStringLiteral("PROT"), 16.5}));
    // Lysine was inserted last and comes second, as its number follows 2 once the others are left
    // out.
    EXPECT_EQ(hors_envoi.nutriments[2], (Type_nutriment{4, QStringLiteral("Lysine"), 1.25}));
    {
        // The object must have a name: a temporary would be destroyed at the end of its own
        // statement, before the reading it is meant to cover.
        const Noms_formulation_gardes envoi;
        ASSERT_EQ(Lit(172, 1, pendant_envoi), lecture_reussie);
        // The two results are separate objects, so nothing left by the first reading can make the
        // comparison succeed.
        EXPECT_EQ(pendant_envoi, hors_envoi);
    }
}

TEST_F(Lecteur, PlusDeCentLignesRefusee) {
    QList<double> parts;
    // 101 shares of 0.5 add up to 50.5, so the stop past 100 % can't come first and hide the limit
    // on the number of lines.
    for (int i = 0; i < 101; ++i) parts << 0.5;
    Formule(18, 1, 1, parts);
    Type_formule f;
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Lit(18, 1, f), formule_trop_grande);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"La formule 18 aurait plus de 100 lignes de composition, impossible de la transférer !"});
    EXPECT_EQ(f.nb_lignes, 100);
}

TEST_F(Lecteur, MinerauxAjoutesEtDoublonsFusionnes) {
    Formule(190, 1, 1, {80, 20});
    Type_formule f;
    int32_t version = 1;
    bool affichee = false;
    int16_t nb = 0;
    // Two minerals sharing a factory code: one line, and everything brought back to 100 %.
    ASSERT_EQ(Lit_formule(190, version, f, QString(), false, QString(), affichee, 2, {"501", "502"}, {"Sel", "Sel bis"},
                          {4, 1}, {"S", "S"}, true, nb),
              lecture_reussie);
    ASSERT_EQ(f.nb_lignes, 3);
    // The count returned is the number of mineral lines after merging, not the 2 passed in. The
    // merged line keeps the number of the first mineral, 501.
    EXPECT_EQ(nb, 1);
    EXPECT_EQ(f.lignes[3].numero_mp, 501);
    EXPECT_EQ(f.lignes[3].code_gestion_mp, QStringLiteral("501"));
    EXPECT_EQ(f.lignes[3].code_usine_mp, QStringLiteral("S"));
    // The tolerance is half of the third decimal, the largest shift that rounding to the factory's
    // three decimals can cause.
    EXPECT_NEAR(f.lignes[1].pourcentage, 80 * 100 / 105.0, 0.0005);
    EXPECT_NEAR(f.lignes[3].pourcentage, 5 * 100 / 105.0, 0.0005);
    EXPECT_DOUBLE_EQ(f.total, 100);
}

}  // namespace
