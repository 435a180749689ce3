// The state of an order line: what the orders base, the supplemented formulas and the label
// platform's exchange folder say of it, and the correction of its formula codes.
#include "supplementation/mineral_orders/order_state.h"

#include <gtest/gtest.h>

#include <QFile>

#include "orders_fixture.h"

using namespace supplementation;
using platform::Reponse;
using testsupport::Messages;

namespace {

class EtatCommande : public Commandes {
protected:
    // A file of the exchange folder, of that modification time.
    void Fichier(const QString& chemin, const QDateTime& moment, const QByteArray& contenu = "<a/>") {
        const QString complet = tavlin + chemin;
        QDir().mkpath(QFileInfo(complet).path());
        testsupport::Ecrit_fichier(complet, contenu);
        QFile f(complet);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(moment, QFileDevice::FileModificationTime));
    }
    static QByteArray Reponse_plateforme(int numero) {
        return QStringLiteral(
                   "<Answer><LabelRequests><LabelRequest><LabelHistoryId>%1</LabelHistoryId>"
                   "</LabelRequest></LabelRequests></Answer>")
            .arg(numero)
            .toUtf8();
    }
    static QString Ligne_etat(const std::optional<QString>& ligne) { return ligne ? *ligne : QStringLiteral("<rien>"); }
};

}  // namespace

// A supplemented product line with a mineral line, read on a MariaDB orders base: the product, the
// supplementation with its name and the supplemented formula's creation date, the mineral, and
// whether it is analysed.
TEST_F(EtatCommande, LigneSupplementeeEtMineraleSurMariaDB) {
    Ouvre_commandes_mariadb();
    Supplementation(35, QStringLiteral("M1"), QStringLiteral("AMOXICILLINE 1 %"), true, {});
    Formule_supplementee({.base = QStringLiteral("100"),
                          .supplementation = QStringLiteral("M1"),
                          .code_gescom = QStringLiteral("G100+M1"),
                          .code_usine_base = QStringLiteral("5001"),
                          .creation = QStringLiteral("2026-11-20 00:00:00")});
    Ligne_cmd produit{QStringLiteral("812"), 3, QStringLiteral("G100"), QStringLiteral("PORC D'ENGRAIS"), 24000};
    produit.spl = QStringLiteral("M1");
    produit.etat = 0;
    Ligne_commande(produit);
    Ligne_commande(
        {QStringLiteral("812"), 4, QStringLiteral("M7"), QStringLiteral("CARBONATE"), 240.5, produit.date, 3});

    Etat_commande e;
    ASSERT_EQ(Lit_etat_commande(QStringLiteral("812"), QStringLiteral("3"), e), Lecture_commande::Trouvee);
    EXPECT_EQ(QStringList({e.date.toString(QStringLiteral("dd/MM/yyyy")), e.code, e.libelle, e.frm, e.cod_art_usi,
                           e.quantite, e.supplementation, e.nom_supplementation, e.date_creation,
                           e.minerale ? QStringLiteral("minérale") : QString(), e.code_mineral, e.libelle_mineral,
                           e.quantite_mineral, e.analysee ? QStringLiteral("analysée") : QString()}),
              (QStringList{"14/12/2026", "G100", "PORC D'ENGRAIS", "5001", "5001", "24000", "M1", "AMOXICILLINE 1 %",
                           "20/11/2026", "minérale", "M7", "CARBONATE", "240.5", ""}));
    // No trace folder yet: the label lines keep their design texts.
    EXPECT_FALSE(e.demande_etiquette);

    EXPECT_EQ(Lit_etat_commande(QStringLiteral("812"), QStringLiteral("5"), e), Lecture_commande::Introuvable);
    EXPECT_EQ(Lit_etat_commande(QStringLiteral("' or '1'='1"), QStringLiteral("3"), e), Lecture_commande::Introuvable);
}

// The label lines from the exchange folder, per kind of order.
TEST_F(EtatCommande, DemandeEtReponseDeLEtiquette) {
    QDir().mkpath(tavlin + QStringLiteral("in/trace"));
    const QDateTime demande(QDate(2026, 12, 14), QTime(7, 5, 9));
    const QDateTime reponse(QDate(2026, 12, 14), QTime(7, 6, 0));
    // Supplemented: the first name form, then the second.
    Fichier(QStringLiteral("in/trace/Decembre2026/35_G100+M1_20261214070509.xml"), demande);
    Fichier(QStringLiteral("out/Decembre2026/35_G100+M1.xml"), reponse, Reponse_plateforme(90000012));
    Fichier(QStringLiteral("in/trace/Decembre2026/35_G200CU.XML"), demande);
    // Refused by the platform: its answer carries label 0.
    Fichier(QStringLiteral("in/trace/Decembre2026/35_G400+CU_20261214070509.xml"), demande);
    Fichier(QStringLiteral("out/Decembre2026/35_G400+CU.xml"), reponse, Reponse_plateforme(0));
    // Mineral, ordered on 20 December: its request went in January.
    Fichier(QStringLiteral("in/trace/Janvier2027/35_CM81203_20270104080000.xml"), demande.addDays(21));
    Fichier(QStringLiteral("out/Janvier2027/35_CM81203.xml"), reponse.addDays(21), Reponse_plateforme(90000013));
    // Names from the orders base are not patterns: "*" finds nothing.
    Fichier(QStringLiteral("in/trace/Decembre2026/35_X+Y.xml"), demande);

    const struct {
        const char* code;
        const char* suppl;
        bool minerale;
        QDate jour;
        const char* demande;
        const char* retour;
    } cas[] = {
        {"G100", "M1", false, QDate(2026, 12, 14), "Demande étiquette faite le 14/12/2026 07:05:09",
         "Etiquette kelpo traitée le 14/12/2026 07:06:00 (90000012)"},
        {"G200", "CU", true, QDate(2026, 12, 14), "Demande étiquette faite le 14/12/2026 07:05:09", "Pas de réponse"},
        {"G400", "CU", false, QDate(2026, 12, 14), "Demande étiquette faite le 14/12/2026 07:05:09",
         "Etiquette kelpo traitée le 14/12/2026 07:06:00 (0)"},
        {"G300", "M1", false, QDate(2026, 12, 14), "Aucune demande d'étiquette faite", "Pas de réponse"},
        {"CM812", "", true, QDate(2026, 12, 20), "Demande étiquette faite le 04/01/2027 07:05:09",
         "Etiquette kelpo traitée le 04/01/2027 07:06:00 (90000013)"},
        {"CM812", "", true, QDate(2026, 11, 10), "Aucune demande d'étiquette faite", "Pas de réponse"},
        {"*", "", false, QDate(2026, 12, 14), "", ""},
        {"*", "*", false, QDate(2026, 12, 14), "Aucune demande d'étiquette faite", "Pas de réponse"},
    };
    for (const auto& c : cas) {
        Etat_commande e;
        e.commande = QStringLiteral("812");
        e.ligne = QStringLiteral("3");
        e.code = QString::fromLatin1(c.code);
        e.supplementation = QString::fromLatin1(c.suppl);
        e.minerale = c.minerale;
        e.date = QDateTime(c.jour, QTime(10, 0));
        Lit_etat_etiquette(tavlin, QStringLiteral("35"), e);
        EXPECT_EQ(Ligne_etat(e.demande_etiquette), QString::fromUtf8(c.demande)) << c.code << c.suppl;
        EXPECT_EQ(Ligne_etat(e.retour_etiquette), QString::fromUtf8(c.retour)) << c.code << c.suppl;
    }
}

TEST(CodesFormule, Refus) {
    const struct {
        const char* frm;
        const char* cod;
        const char* refus;
    } cas[] = {
        {" ", "12", "Le code formule FRM ne peut pas être vide !"},
        {"12A", "12", "Saisissez un code formule FRM numérique !"},
        {"-12", "12", "Saisissez un code formule FRM numérique !"},
        {"5001", "", "Le code formule COD_ART_USI ne peut pas être vide !"},
        {"5001", "1'2", "Saisissez un code formule COD_ART_USI numérique !"},
        {" 5001 ", "05001", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Refus_codes_formule(QString::fromLatin1(c.frm), QString::fromLatin1(c.cod)),
                  QString::fromUtf8(c.refus));
}

TEST_F(EtatCommande, CorrectionDesCodesFormule) {
    Ligne_cmd produit{QStringLiteral("812"), 3, QStringLiteral("G100"), QStringLiteral("PORC"), 1000};
    produit.etat = 0;  // not analysed yet
    Ligne_commande(produit);
    Ligne_commande({QStringLiteral("812"), 4, QStringLiteral("M7"), QStringLiteral("CARBONATE"), 30, {}, 3});

    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(
        Corrige_codes_formule(QStringLiteral("812"), QStringLiteral("3"), QStringLiteral("5A"), QStringLiteral("1")),
        Issue_correction::Refusee);
    Messages::Repondre(Reponse::Non);
    EXPECT_EQ(
        Corrige_codes_formule(QStringLiteral("812"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("8")),
        Issue_correction::Abandonnee);
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    EXPECT_EQ(Corrige_codes_formule(QStringLiteral("812"), QStringLiteral("3"), QStringLiteral(" 6002 "),
                                    QStringLiteral("6003")),
              Issue_correction::Faite);
    EXPECT_EQ(Messages::Textes().back(), QStringLiteral("Données enregistrées dans QIR !"));
    EXPECT_EQ(Commande("Select CDL, FRM, COD_ART_USI from TRF_CMD order by CDL"),
              (QStringList{"3|6002|6003", "4|5001|5001"}));

    // A refusal of the base is told, not taken for a save.
    commandes->Execute(
        QStringLiteral("CREATE TRIGGER REFUS BEFORE UPDATE ON TRF_CMD BEGIN SELECT RAISE(ABORT, "
                       "'ORA-01031: privilèges insuffisants'); END"));
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    EXPECT_EQ(
        Corrige_codes_formule(QStringLiteral("812"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")),
        Issue_correction::Echec);
    EXPECT_EQ(Messages::Textes().back(), QStringLiteral("Les codes formule n'ont pas été enregistrés dans QIR : "
                                                        "ORA-01031: privilèges insuffisants"));
}

// The order program analyses the line while the user confirms its new codes: the line it analysed on
// its old codes, and will not analyse again, keeps them, and the user is told so, on the embedded
// orders base and on MariaDB (where an update that changes nothing counts no row). A line the
// program has not analysed still takes the codes, also when they are those it has.
TEST_F(EtatCommande, LigneAnalyseeEntreTempsGardeSesCodes) {
    for (const bool mariadb : {false, true}) {
        SCOPED_TRACE(mariadb ? "MariaDB" : "base embarquée");
        if (mariadb) Ouvre_commandes_mariadb();
        Ligne_cmd produit{QStringLiteral("812"), 3, QStringLiteral("G100"), QStringLiteral("PORC"), 1000};
        produit.etat = 0;
        Ligne_commande(produit);
        Etat_commande e;
        ASSERT_EQ(Lit_etat_commande(QStringLiteral("812"), QStringLiteral("3"), e), Lecture_commande::Trouvee);
        ASSERT_FALSE(e.analysee);

        platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
            if (m.boutons == platform::Boutons::OuiNon)
                commandes->Execute(QStringLiteral("Update TRF_CMD set ETAT_TRF_ORBEN = 1 where CDE = '812'"));
            return testsupport::Reponse_scriptee(m);
        });
        Messages::Efface();
        Messages::Repondre({Reponse::Oui, Reponse::Ok});
        EXPECT_EQ(Corrige_codes_formule(QStringLiteral("812"), QStringLiteral("3"), QStringLiteral("6002"),
                                        QStringLiteral("6003")),
                  Issue_correction::Analysee);
        platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
        EXPECT_EQ(Commande("Select FRM, COD_ART_USI, ETAT_TRF_ORBEN from TRF_CMD where CDL = 3"),
                  QStringList{"5001|5001|1"});
        EXPECT_EQ(Messages::Textes().value(1),
                  QStringLiteral("La ligne 3 de la commande 812 a été entièrement analysée par Moskevar entre-temps, "
                                 "sur ses codes formule 5001 / 5001 : ils ne sont pas modifiés dans QIR."));

        // Not analysed: saved, also when the codes typed are those it has.
        commandes->Execute(QStringLiteral("Update TRF_CMD set ETAT_TRF_ORBEN = 0 where CDE = '812'"));
        for (const char* code : {"6002", "6002"}) {
            Messages::Efface();
            Messages::Repondre({Reponse::Oui, Reponse::Ok});
            EXPECT_EQ(Corrige_codes_formule(QStringLiteral("812"), QStringLiteral("3"), QLatin1String(code),
                                            QLatin1String(code)),
                      Issue_correction::Faite);
            EXPECT_EQ(Messages::Textes().value(1), QStringLiteral("Données enregistrées dans QIR !"));
        }
        EXPECT_EQ(Commande("Select FRM, COD_ART_USI from TRF_CMD where CDL = 3"), QStringList{"6002|6002"});
    }
}

// Two workstations correct one line: another user saves his codes while this one's question waits.
// The line keeps the codes saved first, and this user is told which they are, rather than "Données
// enregistrées" over them; on MariaDB too. Codes the other typed alike are no conflict; a line saved
// from this window is what its next save starts from.
TEST_F(EtatCommande, LigneCorrigeeEntreTempsSurUnAutrePoste) {
    for (const bool mariadb : {false, true}) {
        SCOPED_TRACE(mariadb ? "MariaDB" : "base embarquée");
        if (mariadb) Ouvre_commandes_mariadb();
        Ligne_cmd produit{QStringLiteral("812"), 3, QStringLiteral("G100"), QStringLiteral("PORC"), 1000};
        produit.etat = 0;
        Ligne_commande(produit);
        Etat_commande e;
        ASSERT_EQ(Lit_etat_commande(QStringLiteral("812"), QStringLiteral("3"), e), Lecture_commande::Trouvee);
        const Codes_formule vus{e.frm, e.cod_art_usi};
        ASSERT_EQ(vus.frm, QStringLiteral("5001"));

        QString autres = QStringLiteral("6100");
        platform::Fixe_gestionnaire_messages([this, &autres](const platform::Message& m) {
            if (m.boutons == platform::Boutons::OuiNon)
                commandes->Execute(QStringLiteral("Update TRF_CMD set FRM = ?, COD_ART_USI = ? where CDE = '812' and "
                                                  "CDL = 3"),
                                   {autres, autres});
            return testsupport::Reponse_scriptee(m);
        });
        Messages::Efface();
        Messages::Repondre({Reponse::Oui, Reponse::Ok});
        EXPECT_EQ(Corrige_codes_formule(QStringLiteral("812"), QStringLiteral("3"), QStringLiteral("6002"),
                                        QStringLiteral("6003"), vus),
                  Issue_correction::Modifiee);
        EXPECT_EQ(Commande("Select FRM, COD_ART_USI from TRF_CMD where CDL = 3"), QStringList{"6100|6100"});
        EXPECT_EQ(Messages::Textes().value(1),
                  QStringLiteral("La ligne 3 de la commande 812 a été corrigée entre-temps sur un autre poste, ses "
                                 "codes formule sont maintenant 6100 / 6100 : les vôtres ne sont pas enregistrés "
                                 "dans QIR. Vérifiez-les puis enregistrez-les à nouveau."));

        // The other typed the same codes: saved.
        autres = QStringLiteral("6200");
        Messages::Efface();
        Messages::Repondre({Reponse::Oui, Reponse::Ok});
        EXPECT_EQ(Corrige_codes_formule(QStringLiteral("812"), QStringLiteral("3"), QStringLiteral(" 6200"),
                                        QStringLiteral("6200"),
                                        Codes_formule{QStringLiteral("6100"), QStringLiteral("6100")}),
                  Issue_correction::Faite);
        EXPECT_EQ(Messages::Textes().value(1), QStringLiteral("Données enregistrées dans QIR !"));
        platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
        EXPECT_EQ(Commande("Select FRM, COD_ART_USI from TRF_CMD where CDL = 3"), QStringList{"6200|6200"});
    }
}

// Another workstation corrects one code of the line alone while this user's question waits: the
// factory's code (COD_ART_USI, FRM kept as this user saw it), or FRM alone. Either is a correction
// of the line: it keeps the other's codes and this user is told which they are, on MariaDB too.
TEST_F(EtatCommande, UnSeulCodeCorrigeEntreTempsSurUnAutrePoste) {
    for (const bool mariadb : {false, true}) {
        if (mariadb) Ouvre_commandes_mariadb();
        for (const char* nom : {"COD_ART_USI", "FRM"}) {
            const QString colonne = QLatin1String(nom);
            SCOPED_TRACE(
                (colonne + (mariadb ? QStringLiteral(", MariaDB") : QStringLiteral(", base embarquée"))).toStdString());
            commandes->Execute(QStringLiteral("Delete from TRF_CMD"));
            Ligne_cmd produit{QStringLiteral("812"), 3, QStringLiteral("G100"), QStringLiteral("PORC"), 1000};
            produit.etat = 0;
            Ligne_commande(produit);
            Etat_commande e;
            ASSERT_EQ(Lit_etat_commande(QStringLiteral("812"), QStringLiteral("3"), e), Lecture_commande::Trouvee);
            ASSERT_EQ(QStringList({e.frm, e.cod_art_usi}), QStringList({"5001", "5001"}));

            platform::Fixe_gestionnaire_messages([this, colonne](const platform::Message& m) {
                if (m.boutons == platform::Boutons::OuiNon)
                    commandes->Execute(
                        QStringLiteral("Update TRF_CMD set %1 = '7402' where CDE = '812' and CDL = 3").arg(colonne));
                return testsupport::Reponse_scriptee(m);
            });
            Messages::Efface();
            Messages::Repondre({Reponse::Oui, Reponse::Ok});
            EXPECT_EQ(Corrige_codes_formule(QStringLiteral("812"), QStringLiteral("3"), QStringLiteral("5001"),
                                            QStringLiteral("6003"), Codes_formule{e.frm, e.cod_art_usi}),
                      Issue_correction::Modifiee);
            platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
            const QString autres =
                colonne == QLatin1String("FRM") ? QStringLiteral("7402|5001") : QStringLiteral("5001|7402");
            EXPECT_EQ(Commande("Select FRM, COD_ART_USI from TRF_CMD where CDL = 3"), QStringList{autres});
            EXPECT_EQ(Messages::Textes().value(1),
                      QStringLiteral("La ligne 3 de la commande 812 a été corrigée entre-temps sur un autre poste, "
                                     "ses codes formule sont maintenant ") +
                          QString(autres).replace(QLatin1Char('|'), QStringLiteral(" / ")) +
                          QStringLiteral(" : les vôtres ne sont pas enregistrés dans QIR. Vérifiez-les puis "
                                         "enregistrez-les à nouveau."));
        }
    }
}
