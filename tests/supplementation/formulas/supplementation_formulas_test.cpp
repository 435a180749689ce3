// A supplementation's supplemented formulas switched on and off with the mail that announces it,
// through the local SMTP server; and the lists of current and archived supplemented formulas.
#include "supplementation/formulas/supplementation_formulas.h"

#include <gtest/gtest.h>

#include "common/smtp_server.h"
#include "formulas_fixture.h"
#include "foundation/startup/site_config.h"

using namespace supplementation;
using platform::Reponse;
using testsupport::Messages;

namespace {

// The fixture gives site 35 three supplemented formulas over two bases, plus one row of another
// site as an intruder. The recipients and mail settings live in program-wide globals, which the
// tests then change to suit their case.
class Activation : public Formules_supplementees {
protected:
    void SetUp() override {
        // Runs before the rows below, which are added to what the parent fixture prepares.
        Formules_supplementees::SetUp();
        Base(10001, QStringLiteral("ALIMENT"));
        Base(10002, QStringLiteral("PORCELET"));
        // The mails print the last number, 3, and not the 2: the factory code of a formula on this
        // base appears as SU1000201/3. Base 10001 gets no such row here and appears as /1.
        Version(10002, 2, 3, QStringLiteral("2026-11-02 00:00:00"));  // in production today: version 3
        Formule_supplementee({.base = "10001",
                              .supplementation = "M1",
                              .code_gescom = "G10001+M1",
                              .code_usine = "SU1000101",
                              .nom = "ALIMENT + M1",
                              .creation = "2026-10-01 00:00:00"});
        // The only one of the three that starts inactive, so that flipping both M1 formulas gives
        // one deactivation and one activation in the same mail. Its creation date is the latest
        // though it is inserted second, which lets the list test tell sorting by date from
        // insertion order.
        Formule_supplementee({.base = "10002",
                              .supplementation = "M1",
                              .code_gescom = "G10002+M1",
                              .code_usine = "SU1000201",
                              .nom = "PORCELET + M1",
                              .active = 0,
                              .creation = "2026-12-02 00:00:00"});
        Formule_supplementee({.base = "10002",
                              .supplementation = "CU",
                              .code_gescom = "G10002+CU",
                              .code_usine = "SU1000202",
                              .nom = "PORCELET + CU",
                              .creation = "2026-11-20 00:00:00"});
        // Same supplementation but site 36: a read that forgot to filter on the site would show
        // X+M1 among the M1 formulas and a fourth row in the current list.
        Formule_supplementee({.site = 36, .base = "20001", .supplementation = "M1", .code_gescom = "X+M1"});
        auto& u = factories::usine;
        u.NOM_USINE = QStringLiteral("SAINT-MALO");
        u.EMAIL_FORMULATEUR_USINE = QStringLiteral("formulation@usine.example");
        u.EMAIL_FICHIER_FORM_DEST_USINE = QStringLiteral("fabrication@usine.example");
        // Deliberately the same address as the formula destination list. Four settings are filled
        // but only three recipients result, hence the three mails expected per announcement.
        u.ADRESSE_CONF_USINE_1 = QStringLiteral("fabrication@usine.example");
        u.ADRESSE_CONF_USINE_2 = QStringLiteral("qualite@usine.example");
        foundation::configuration_site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    }
    // Reads the table directly, so that what was stored is checked without the functions under
    // test. Each row becomes code|state, for example G10001+M1|0 once that formula is switched
    // off, and the ordering by code makes the lists comparable.
    QStringList Actives() {
        return Lignes(
            QStringLiteral("select Code_gescom||'|'||Active from VESTRIM_FORM_SUPPL where Code_usine = 35 "
                           "order by 1"));
    }
    // The base refuses from now on to update the formula of that management code.
    void Refuse_la_mise_a_jour_de(const QString& code) {
        // The trigger aborts only the update of the matching row, so other formulas can still be
        // switched, and its text is what the user's box must quote as the base's answer. It stays
        // until REFUS is dropped, and a second call before that would fail on the existing name.
        base->Execute(QStringLiteral("CREATE TRIGGER REFUS BEFORE UPDATE ON VESTRIM_FORM_SUPPL WHEN OLD.Code_gescom = "
                                     "'%1' BEGIN SELECT RAISE(ABORT, 'ORA-00054: ressource occupée'); END")
                          .arg(code));
    }
    // Works on a copy, so the list read at the start of a test keeps the original states. Later
    // saves pass those untouched entries to switch a formula back.
    static Formule_de_supplementation Bascule(Formule_de_supplementation f) {
        f.active = !f.active;
        return f;
    }
};

}  // namespace

// The site's formulas of a supplementation; a code of another site's gives none.
TEST_F(Activation, Formules_du_site) {
    QString erreur;
    const auto m1 = Lit_formules_de_supplementation(QStringLiteral("M1"), erreur);
    ASSERT_TRUE(m1) << erreur.toStdString();
    // Only the two rows of site 35 come back, the inactive one included, with its state in the
    // last field.
    EXPECT_EQ(*m1,
              (std::vector<Formule_de_supplementation>{{"G10001+M1", "ALIMENT + M1", "10001", "SU1000101", true},
                                                       {"G10002+M1", "PORCELET + M1", "10002", "SU1000201", false}}));
    // Having no formula is not an error: the result holds an empty list, whereas a failed read is
    // told apart by holding no list at all.
    EXPECT_TRUE(Lit_formules_de_supplementation(QStringLiteral("AUTRE"), erreur)->empty());
    // The codes do not come from the site's formulas, which use only M1 and CU: AUTRE and Z9 are
    // listed too.
    EXPECT_EQ(Lit_codes_supplementations(erreur).value(), QStringList({"AUTRE", "CU", "M1", "Z9"}));
}

// Two formulas switched: stored, and one mail per recipient list, each line naming the factory
// code, the version in production and the new state.
TEST_F(Activation, Deux_formules_basculees_et_annoncees) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    QString erreur;
    const auto m1 = *Lit_formules_de_supplementation(QStringLiteral("M1"), erreur);
    // The result counts the switches stored, not the mails sent.
    EXPECT_EQ(Enregistre_activations(QStringLiteral("M1"), {Bascule(m1[0]), Bascule(m1[1])}, QDate(2026, 12, 14)), 2);
    EXPECT_EQ(Actives(), QStringList({"G10001+M1|0", "G10002+CU|1", "G10002+M1|1"}));

    const auto courriels = smtp.Messages(3);
    ASSERT_EQ(courriels.size(), 3);
    QStringList destinataires;
    for (const auto& m : courriels) {
        destinataires << m.Entete("to");
        EXPECT_EQ(m.Entete("subject"), QStringLiteral("Activation/désactivation de formules supplémentées avec la "
                                                      "supplémentation M1 (Usine 35)"));
        // Both lines are matched as one block, which also fixes their order and columns: code and
        // version are padded to 16 characters, the state to 13, so that Désactivée and Activée
        // leave the names aligned.
        EXPECT_TRUE(
            m.corps.contains(QStringLiteral("      - SU1000101/1     : Désactivée   (ALIMENT + M1)\n"
                                            "      - SU1000201/3     : Activée      (PORCELET + M1)\n")))
            << m.corps.toStdString();
    }
    // Sorted because the order in which the three recipients are served is not part of this check.
    destinataires.sort();
    EXPECT_EQ(destinataires,
              (QStringList{"fabrication@usine.example", "formulation@usine.example", "qualite@usine.example"}));
}

// The first switch the base refuses stops the others; the mail names only what was stored.
TEST_F(Activation, Arret_au_premier_refus) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    // Only the formulator is left as recipient, so one announcement means exactly one mail in this
    // test.
    factories::usine.EMAIL_FICHIER_FORM_DEST_USINE.clear();
    factories::usine.ADRESSE_CONF_USINE_1.clear();
    factories::usine.ADRESSE_CONF_USINE_2.clear();
    Refuse_la_mise_a_jour_de(QStringLiteral("G10002+M1"));
    QString erreur;
    const auto m1 = *Lit_formules_de_supplementation(QStringLiteral("M1"), erreur);
    const auto cu = *Lit_formules_de_supplementation(QStringLiteral("CU"), erreur);
    // The answer is prepared before the save, because the box opens while the save is running.
    Messages::Repondre(Reponse::Ok);
    // The first switch is stored, the second is refused and the third is never tried, which gives
    // 1. The CU formula is there only to stand after the refusal.
    EXPECT_EQ(Enregistre_activations(QStringLiteral("M1"), {Bascule(m1[0]), Bascule(m1[1]), Bascule(cu[0])},
                                     QDate(2026, 12, 14)),
              1);
    // G10002+CU is still active although the trigger would have let its update through: the save
    // stopped, it did not skip the refused row and go on.
    EXPECT_EQ(Actives(), QStringList({"G10001+M1|0", "G10002+CU|1", "G10002+M1|0"}));
    // The box says "activée" because the refused formula was inactive and was being switched on.
    EXPECT_EQ(Messages::Textes(),
              QStringList{"La formule G10002+M1 n'a pas été activée, ni les suivantes ; la base de formulation a "
                          "répondu : ORA-00054: ressource occupée\nLes changements précédents sont enregistrés et "
                          "annoncés par courriel."});
    const auto courriels = smtp.Messages(1);
    ASSERT_EQ(courriels.size(), 1);
    EXPECT_TRUE(courriels[0].corps.contains(QStringLiteral("SU1000101/1     : Désactivée")));
    EXPECT_FALSE(courriels[0].corps.contains(QStringLiteral("SU1000201")));
    EXPECT_FALSE(courriels[0].corps.contains(QStringLiteral("SU1000202")));

    // Refused at the first: nothing stored, nothing mailed.
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    // The entry read at the start is still accurate, since the earlier refusal left its row
    // unchanged.
    EXPECT_EQ(Enregistre_activations(QStringLiteral("M1"), {Bascule(m1[1])}, QDate(2026, 12, 14)), 0);
    EXPECT_EQ(Messages::Textes().size(), 1);
    // With no switch stored before the refusal, the sentence about the preceding changes must be
    // left out.
    EXPECT_FALSE(Messages::Textes()[0].contains(QStringLiteral("précédents")));
    // Messages does not remove what it returns, so the mail of the first save is still counted.
    // Asking for two with a short limit gives an unwanted second mail time to show up.
    EXPECT_EQ(smtp.Messages(2, 300).size(), 1);
}

// The mail server down: the switches are stored, the user is told which were not announced, to
// whom and why, and never that they were. The server back, the next save sends the waiting
// announcement first, then its own, each once to each list; the waiting one says when it was made.
TEST_F(Activation, Annonce_non_partie_dite_puis_envoyee_une_fois) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    const testsupport::Port_ferme ferme;  // the server down: nobody listens there
    foundation::configuration_site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
    Refuse_la_mise_a_jour_de(QStringLiteral("G10002+M1"));
    QString erreur;
    const auto m1 = *Lit_formules_de_supplementation(QStringLiteral("M1"), erreur);
    const auto cu = *Lit_formules_de_supplementation(QStringLiteral("CU"), erreur);
    // Two boxes are expected from this one save: the base's refusal, then the announcement that
    // did not leave.
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    EXPECT_EQ(Enregistre_activations(QStringLiteral("M1"), {Bascule(m1[0]), Bascule(m1[1])}, QDate(2026, 12, 14)), 1);
    EXPECT_EQ(Actives(), QStringList({"G10001+M1|0", "G10002+CU|1", "G10002+M1|0"}));
    const QStringList textes = Messages::Textes();
    ASSERT_EQ(textes.size(), 2) << textes.join("\n---\n").toStdString();
    // The refusal box already knows that the mail failed, so the sending has to be attempted
    // before this box is shown. Showing it earlier would mean promising an announcement that never
    // left.
    EXPECT_TRUE(
        textes[0].endsWith(QStringLiteral("\nLes changements précédents sont enregistrés ; leur annonce par "
                                          "courriel n'est pas partie.")))
        << textes[0].toStdString();
    // The comparison stops at "Cause : " because the reason that follows is not fixed by this
    // test. The address shared by two lists is named once.
    EXPECT_TRUE(textes[1].startsWith(QStringLiteral(
        "L'annonce par courriel de ces changements de formules supplémentées n'est pas partie :\n\nSupplémentation "
        "M1, usine 35 (SAINT-MALO), changements du 14/12/2026 à 09:30, vers formulation@usine.example ; "
        "fabrication@usine.example ; qualite@usine.example :\n- SU1000101/1     : Désactivée   (ALIMENT + M1)\n"
        "Cause : ")))
        << textes[1].toStdString();
    EXPECT_FALSE(textes[1].contains(QStringLiteral("SU1000201"))) << textes[1].toStdString();
    EXPECT_TRUE(textes[1].endsWith(QStringLiteral("D'ici là, prévenez les usines de ces changements.")))
        << textes[1].toStdString();
    // The real server is running but not configured at this point, so it must have received
    // nothing.
    EXPECT_TRUE(smtp.Messages(0, 0).isEmpty());

    // The server back: the waiting announcement, then the new one, to each list.
    base->Execute(QStringLiteral("DROP TRIGGER REFUS"));
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    // The clock moves to the next day, so that the late mail must carry the time it was made,
    // 14/12 at 09:30, and not the time it is sent.
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    Messages::Efface();
    EXPECT_EQ(Enregistre_activations(QStringLiteral("CU"), {Bascule(cu[0])}, QDate(2026, 12, 15)), 1);
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join("\n---\n").toStdString();
    // Takes the mails away, unlike Messages, so the next count starts from zero. Six are due: two
    // announcements for each of three recipients.
    auto courriels = smtp.Prend_messages();
    ASSERT_EQ(courriels.size(), 6);
    // Keeps the arrival order within each recipient, while the map's sorted keys make the
    // recipients comparable without sorting.
    QMap<QString, QStringList> par_liste;
    for (const auto& m : courriels) {
        const bool ancienne = m.corps.contains(QStringLiteral("SU1000101/1     : Désactivée"));
        // Comparing two booleans checks both directions: the waiting mail carries the late notice,
        // and the new one does not.
        EXPECT_EQ(ancienne,
                  m.corps.contains(QStringLiteral("(Courriel du 14/12/2026 à 09:30, qui n'avait pu partir.)")))
            << m.corps.toStdString();
        // Each mail holds one announcement only: the CU line is absent from the waiting one and
        // present in the new one.
        EXPECT_EQ(ancienne, !m.corps.contains(QStringLiteral("SU1000202/3     : Désactivée"))) << m.corps.toStdString();
        par_liste[m.Entete("to")] << (ancienne ? QStringLiteral("M1") : QStringLiteral("CU"));
    }
    EXPECT_EQ(par_liste.keys(),
              (QStringList{"fabrication@usine.example", "formulation@usine.example", "qualite@usine.example"}));
    // M1 before CU for each recipient, so the last mail read is also the latest state.
    for (const QStringList& ordre : par_liste) EXPECT_EQ(ordre, (QStringList{"M1", "CU"}));

    // Sent: none leaves again.
    Enregistre_activations(QStringLiteral("CU"), {cu[0]}, QDate(2026, 12, 15));
    courriels = smtp.Prend_messages();
    ASSERT_EQ(courriels.size(), 3);
    for (const auto& m : courriels)
        EXPECT_FALSE(m.corps.contains(QStringLiteral("SU1000101"))) << m.corps.toStdString();
}

// A work folder whose queue cannot be made (a file stands where it would be): the switches are
// stored all the same and mailed at once; with the server down, the user is told they were not
// announced and cannot wait, to tell the factory himself.
TEST_F(Activation, Annonce_sans_file_d_attente) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    // A plain file under the queue folder's name prevents the folder from being created. It has to
    // be there before the first save.
    testsupport::Ecrit_fichier(foundation::REP_TEMP + QStringLiteral("AttenteCourriel"), "pas un dossier");
    QString erreur;
    const auto m1 = *Lit_formules_de_supplementation(QStringLiteral("M1"), erreur);
    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    // With the server reachable the missing queue goes unnoticed: three mails leave and no box is
    // shown.
    EXPECT_EQ(Enregistre_activations(QStringLiteral("M1"), {Bascule(m1[0])}, QDate(2026, 12, 14)), 1);
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join("\n").toStdString();
    EXPECT_EQ(smtp.Prend_messages().size(), 3);

    const testsupport::Port_ferme ferme;  // the server down: nobody listens there
    foundation::configuration_site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
    Messages::Repondre(Reponse::Ok);
    // The entry as first read restores the state from before the first save, so this is a real
    // change that needs announcing.
    EXPECT_EQ(Enregistre_activations(QStringLiteral("M1"), {m1[0]}, QDate(2026, 12, 14)), 1);
    EXPECT_EQ(Actives(), QStringList({"G10001+M1|1", "G10002+CU|1", "G10002+M1|0"}));
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(QStringLiteral(
        "L'annonce par courriel de ces changements de formules supplémentées n'est pas partie vers "
        "formulation@usine.example ; fabrication@usine.example ; qualite@usine.example :\n- SU1000101/1     : "
        "Activée      (ALIMENT + M1)\nCause : ")))
        << Messages::Textes()[0].toStdString();
    // The queued case ends with "D'ici là", meaning until the mail leaves. Here nothing can leave
    // later, so the user is asked outright to warn the factory.
    EXPECT_TRUE(Messages::Textes()[0].endsWith(QStringLiteral(") : prévenez l'usine de ces changements.")))
        << Messages::Textes()[0].toStdString();
}

// Who is told: the formulator (the factory's, else the site's), the formula destination list, and
// each confirmation list that is not that list.
TEST_F(Activation, Destinataires) {
    auto& u = factories::usine;
    EXPECT_EQ(Destinataires_activation(),
              (QStringList{"formulation@usine.example", "fabrication@usine.example", "qualite@usine.example"}));
    u.EMAIL_FORMULATEUR_USINE.clear();
    foundation::configuration_site.EMAIL_FORMULATEUR = QStringLiteral("labo@groupe.example");
    u.EMAIL_FICHIER_FORM_DEST_USINE.clear();
    // Still three recipients although the destination list is now empty: the first confirmation
    // address no longer repeats it and is therefore kept. The formulator falls back to the site's.
    EXPECT_EQ(Destinataires_activation(),
              (QStringList{"labo@groupe.example", "fabrication@usine.example", "qualite@usine.example"}));
    foundation::configuration_site.EMAIL_FORMULATEUR.clear();
    u.ADRESSE_CONF_USINE_1.clear();
    u.ADRESSE_CONF_USINE_2.clear();
    // With every source empty the result is an empty list, without blank entries.
    EXPECT_TRUE(Destinataires_activation().isEmpty());
}

// The current list, newest first; the archive, by default only the last month's, newest first.
TEST_F(Activation, Listes_en_cours_et_archivees) {
    Formule_supplementee({.base = "10001",
                          .supplementation = "CU",
                          .code_gescom = "A1",
                          .code_usine = "SA1",
                          .nom_usine = "ARCHIVE RECENTE"},
                         QStringLiteral("VESTRIM_FORM_SUPPL_ARCH"));
    Formule_supplementee({.base = "10001",
                          .supplementation = "CU",
                          .code_gescom = "A2",
                          .code_usine = "SA2",
                          .nom_usine = "ARCHIVE ANCIENNE"},
                         QStringLiteral("VESTRIM_FORM_SUPPL_ARCH"));
    // The two archive dates fall on either side of the one-month limit counted back from
    // 14/12/2026: 10 December is inside it, 3 October outside.
    base->Execute(
        QStringLiteral("update VESTRIM_FORM_SUPPL_ARCH set Date_archivage = '2026-12-10 16:45:00' where "
                       "Code_gescom = 'A1'"));
    base->Execute(
        QStringLiteral("update VESTRIM_FORM_SUPPL_ARCH set Date_archivage = '2026-10-03 08:00:00' where "
                       "Code_gescom = 'A2'"));
    QString erreur;
    // The first flag chooses the archive, the second limits it to the last month. That limit does
    // not touch the current list: the formula created on 1 October is still among the three rows.
    const auto en_cours = Lit_liste_supplementees(false, true, QDate(2026, 12, 14), erreur);
    ASSERT_TRUE(en_cours) << erreur.toStdString();
    ASSERT_EQ(en_cours->size(), 3u);
    // The row created on 2 December leads although it was inserted second and is inactive. Current
    // rows show the date alone, archived ones the time as well.
    EXPECT_EQ((*en_cours)[0], QStringList({"02/12/2026", "G10002+M1", "SU1000201", "UB", "GB", "M1", "NOM USINE"}));
    EXPECT_EQ((*en_cours)[2].value(1), QStringLiteral("G10001+M1"));

    const auto recentes = Lit_liste_supplementees(true, true, QDate(2026, 12, 14), erreur);
    ASSERT_TRUE(recentes);
    ASSERT_EQ(recentes->size(), 1u);
    EXPECT_EQ((*recentes)[0], QStringList({"10/12/2026 16:45:00", "A1", "SA1", "UB", "GB", "CU", "ARCHIVE RECENTE"}));
    // Without the limit the October row comes back, after the December one.
    const auto toutes = Lit_liste_supplementees(true, false, QDate(2026, 12, 14), erreur);
    ASSERT_EQ(toutes->size(), 2u);
    EXPECT_EQ((*toutes)[1].value(1), QStringLiteral("A2"));
}
