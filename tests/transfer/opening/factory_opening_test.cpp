// Opening a factory: what the window shows, which connections open, the summary lines, and the
// messages of the steps that stop it.
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "common/group_accounts.h"
#include "common/testsupport.h"
#include "factories/correspondence/correspondence_tables.h"
#include "foundation/startup/journal.h"
#include "platform/text/textfile.h"
#include "transfer/opening/factory_opening.h"
#include "transfer/opening/transfer_fixture.h"

using namespace transfer;
using factories::usine;
using testsupport::Messages;

TEST(RappelsTransfert, LignesDeResume) {
    struct Cas {
        const char* origine;
        const char* format_origine;
        int16_t type_transfert;
        const char* dest;
        const char* dest_usine;
        const char* attendu;
    };
    for (const Cas& c : std::vector<Cas>{
             {"ORBEN", "", 3, "", "TEXTE", "Formules issues de ORBEN et envoyées vers TEXTE (format DAT)"},
             {"ORBEN", "", 1, "FERU", "TEXTE", "Formules issues de ORBEN et envoyées vers FERU"},
             {"ORBEN", "", 2, "BRULVEN", "QIR", "Formules issues de ORBEN et envoyées vers BRULVEN et QIR"},
             {"TEXTE", "RJE", 2, "TEXTE", "MYSQL",
              "Formules issues de TEXTE (format RJE) et envoyées vers TEXTE (format CSV) et MYSQL"}}) {
        usine = {};
        usine.TYPE_ORIGINE = QString::fromLatin1(c.origine);
        usine.FORMAT_FICHIER_FORM = QString::fromLatin1(c.format_origine);
        usine.TYPE_TRANSFERT = c.type_transfert;
        usine.TYPE_DEST = QString::fromLatin1(c.dest);
        usine.FORMAT_FICHIER_FORM_DEST = QStringLiteral("CSV");
        usine.TYPE_DEST_USINE = QString::fromLatin1(c.dest_usine);
        usine.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("DAT");
        EXPECT_EQ(Rappel_formules(), QString::fromUtf8(c.attendu));
    }
    usine.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    usine.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    EXPECT_EQ(Rappel_etiquettes(true),
              QStringLiteral("Etiquettes issues de ORBEN et envoyées vers TEXTE (format LLB)"));
    EXPECT_EQ(Rappel_etiquettes(false), QString());
}

// The sites of the sequence rule are whole items of the list, not any of its characters.
TEST(RappelsTransfert, SiteDansUneListe) {
    for (const char* site : {"35", "36", "37", "38", "61", " 61"})
        EXPECT_TRUE(Site_dans_liste(QString::fromLatin1(site), QStringLiteral("35,36,37,38,61"))) << site;
    for (const char* site : {"3", "5", "6", "1", "8", ",", "35,36", "", "361"})
        EXPECT_FALSE(Site_dans_liste(QString::fromLatin1(site), QStringLiteral("35,36,37,38,61"))) << site;
}

TEST(RappelsTransfert, GenresSansExpediteur) {
    EXPECT_EQ(Genre_envoi_destination(QStringLiteral("QIR")), QStringLiteral("FERU"));
    EXPECT_EQ(Genre_envoi_destination(QStringLiteral("FERU")), QStringLiteral("FERU"));
    EXPECT_EQ(Genre_envoi_destination(QStringLiteral("TEXTE")), QStringLiteral("TEXTE"));
    for (const char* genre : {"ORBEN", "MYSQL"}) {
        EXPECT_EQ(Genre_envoi_destination(QString::fromLatin1(genre)), QString()) << genre;
        EXPECT_TRUE(Message_destination_sans_envoi(QString::fromLatin1(genre)).contains(QString::fromLatin1(genre)));
    }
}

using OuvertureUsine = Usines_transfert;

TEST_F(OuvertureUsine, UsineDeLaFormulationOuverte) {
    Usine(1, "SAINT-MALO", "35");
    Presentation_transfert p = Presentation_chargement();
    ASSERT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Ouverte)
        << Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(usine_ouverte);
    EXPECT_EQ(factories::CODE_USINE, 1);
    EXPECT_EQ(usine.CODE_USINE_ORBEN, QStringLiteral("35"));
    EXPECT_TRUE(foundation::OraDatabaseOrig);
    EXPECT_TRUE(foundation::OraDatabaseOrigEtiq);
    EXPECT_EQ(p.rappel_formules, QStringLiteral("Formules issues de ORBEN et envoyées vers TEXTE (format DAT)"));
    EXPECT_EQ(p.rappel_etiquettes, QStringLiteral("Etiquettes issues de ORBEN et envoyées vers TEXTE (format LLB)"));
    EXPECT_EQ(p.etat_formules, 0);
    EXPECT_TRUE(p.option_a_produire_active);
    EXPECT_TRUE(p.rafraichir_etiquettes);
    EXPECT_EQ(p.cadres.origine, 0);
    EXPECT_EQ(p.cadres.destination_usine, 1);
    EXPECT_TRUE(factories::sequences_sp_seq);  // site 35 is one of the sequence sites
    // Tabs: 2 hidden (factory only), 5 and 6 without correspondence tables, 7 and 8 without
    // retrieval; 9 always.
    EXPECT_EQ(p.onglet_visible,
              (std::array<bool, 10>{true, true, false, true, true, false, false, false, false, true}));
    EXPECT_EQ(p.onglet_courant, 0);
    EXPECT_TRUE(p.transfert_actif[0]);
    EXPECT_TRUE(p.transfert_visible);
    EXPECT_FALSE(p.usine_active);
    EXPECT_EQ(p.quitter, QStringLiteral("&Sortir"));
    EXPECT_EQ(p.du, QDate(2026, 11, 9));
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();

    // Leaving releases every connection; with two factories or more the window stays.
    Usine(2, "BREST", "30");
    EXPECT_FALSE(Quitte_usine(2, p));
    EXPECT_FALSE(foundation::OraDatabaseOrig);
    EXPECT_FALSE(foundation::OraDatabaseOrigEtiq);
    EXPECT_FALSE(usine_ouverte);
    EXPECT_EQ(p.quitter, QStringLiteral("&Quitter"));
    EXPECT_TRUE(p.usine_active);
    EXPECT_FALSE(p.transfert_visible);
    EXPECT_TRUE(Quitte_usine(1, p));
}

TEST_F(OuvertureUsine, OngletsSelonLaConfiguration) {
    // Without a sequence table, only the sites of the list use sequences.
    platform::Connexion::Ouvre_fichier(formulation)->Execute(QStringLiteral("DROP TABLE SP_SEQ"));
    Usine(1, "SANS FORMULES", "36", [](auto& u) { u.ENVOI_FORMULES = false; });
    Usine(2, "RIEN", "3", [](auto& u) {
        u.ENVOI_FORMULES = false;
        u.ENVOI_ETIQUETTES = false;
    });
    Usine(3, "RETOURS", "3", [](auto& u) {
        u.RECUP_USINE = true;
        u.RECUP_AUTO_USINE = true;
        u.TABLES_CORRESPONDANCE = true;
        u.FORMAT_RECUP_USINE = QStringLiteral("FRMM");
    });
    Usine(4, "FICHIERS", "8", [](auto& u) {
        u.RECUP_USINE = true;
        u.FORMAT_RECUP_USINE = QStringLiteral("FRMM");
    });
    // Text files: the file tools for FRMM files only.
    for (const auto& [code, nom, texte] : {std::tuple{5, "FRMM TEXTE", "FRMM"}, std::tuple{6, "LIM TEXTE", "LIM"}})
        Usine(int16_t(code), nom, "8", [texte = texte](auto& u) {
            u.RECUP_USINE = true;
            u.FORMAT_RECUP_USINE = QStringLiteral("TEXTE");
            u.FORMAT_RECUP_TEXTE_USINE = QString::fromLatin1(texte);
        });

    Presentation_transfert p = Presentation_chargement();
    ASSERT_EQ(Ouvre_usine(QStringLiteral("SANS FORMULES"), false, p), Issue_ouverture::Ouverte);
    EXPECT_EQ(p.onglet_visible,
              (std::array<bool, 10>{false, true, false, false, true, false, false, false, false, true}));
    EXPECT_EQ(p.onglet_courant, 1);
    EXPECT_TRUE(factories::sequences_sp_seq);

    ASSERT_EQ(Ouvre_usine(QStringLiteral("RIEN"), false, p), Issue_ouverture::Ouverte);
    EXPECT_EQ(p.onglet_courant, 9);  // every tab but "Fabrications" hidden

    // Automatic retrieval: tab 7 hidden, its timer started.
    ASSERT_EQ(Ouvre_usine(QStringLiteral("RETOURS"), false, p), Issue_ouverture::Ouverte);
    EXPECT_FALSE(p.onglet_visible[7]);
    EXPECT_TRUE(p.recup_auto);
    EXPECT_TRUE(p.onglet_visible[5] && p.onglet_visible[6]);
    EXPECT_FALSE(factories::sequences_sp_seq);  // "3" is not one of "35,36,37,38,61"

    ASSERT_EQ(Ouvre_usine(QStringLiteral("FICHIERS"), false, p), Issue_ouverture::Ouverte);
    EXPECT_TRUE(p.onglet_visible[7]);
    EXPECT_FALSE(p.onglet_visible[8]);  // a file retrieval has no correction tab
    EXPECT_FALSE(p.recup_auto);
    EXPECT_TRUE(p.changer_date_visible);
    EXPECT_TRUE(p.visu_fichier_visible);
    EXPECT_FALSE(factories::sequences_sp_seq);  // "8" occurs in "38" but is not a site of the list
    for (const auto& [nom, outils] : {std::pair{"FRMM TEXTE", true}, std::pair{"LIM TEXTE", false}}) {
        ASSERT_EQ(Ouvre_usine(QString::fromLatin1(nom), false, p), Issue_ouverture::Ouverte) << nom;
        EXPECT_EQ(p.changer_date_visible, outils) << nom;
        EXPECT_EQ(p.visu_fichier_visible, outils) << nom;
    }
}

TEST_F(OuvertureUsine, UniquementLesFormules) {
    Usine(1, "SAINT-MALO", "35");
    Presentation_transfert p = Presentation_chargement();
    ASSERT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), true, p), Issue_ouverture::Ouverte);
    EXPECT_FALSE(p.onglet_visible[1]);
    EXPECT_FALSE(p.onglet_visible[4]);
    EXPECT_FALSE(foundation::OraDatabaseOrigEtiq);
    EXPECT_FALSE(p.rafraichir_etiquettes);
}

TEST_F(OuvertureUsine, ModeRestreint) {
    foundation::mode_restreint = true;
    Usine(1, "SAINT-MALO", "35", [](auto& u) { u.GESTION_SUPPL = true; });
    Presentation_transfert p = Presentation_chargement();
    ASSERT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Ouverte);
    EXPECT_EQ(p.etat_formules, 1);
    EXPECT_FALSE(p.option_a_produire_active);
    EXPECT_EQ(p.onglet_etiquettes, 1);
    EXPECT_FALSE(p.onglet_a_envoyer_actif);
    EXPECT_FALSE(p.menu_matieres_actif);
    EXPECT_FALSE(p.menu_formules_actif);
    EXPECT_FALSE(p.menu_supplementations);
}

TEST_F(OuvertureUsine, ArretsEtMessages) {
    Usine(1, "SANS DSN", "35", [](auto& u) {
        u.TYPE_TRANSFERT = 2;
        u.TYPE_DEST = QStringLiteral("FERU");
    });
    Usine(2, "ORIGINE ABSENTE", "35", [&](auto& u) { u.DSN_ORIGINE = testsupport::Chemin("absente/FORMULATION.DB"); });
    Presentation_transfert p = Presentation_chargement();
    struct Cas {
        const char* usine;
        const char* message;
    };
    for (const Cas& c : std::vector<Cas>{
             {"INCONNUE", "Choisissez un nom d'usine valide !"},
             {"SANS DSN", "Le DSN de destination des formules gestion est manquant\nContrôlez cette entrée !"},
             {"ORIGINE ABSENTE", "Impossible d'ouvrir la base de "}}) {
        Messages::Repondre(platform::Reponse::Ok);
        EXPECT_EQ(Ouvre_usine(QString::fromUtf8(c.usine), false, p), Issue_ouverture::Arretee) << c.usine;
        ASSERT_EQ(Messages::Textes().size(), 1) << c.usine;
        EXPECT_TRUE(Messages::Textes()[0].startsWith(QString::fromUtf8(c.message)))
            << Messages::Textes()[0].toStdString();
        EXPECT_FALSE(usine_ouverte);
        EXPECT_TRUE(p.usine_active);
        Messages::Efface();
    }
}

// A text origin whose folder is empty or missing: its list is made from the default folder, and the
// message names that folder, not the Windows one of old.
TEST_F(OuvertureUsine, DossierDOrigineAbsentRemplaceParCeluiQueLeMessageNomme) {
    Usine(1, "TEXTES", "35", [](auto& u) {
        u.TYPE_ORIGINE = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_FORM = QStringLiteral("RJE");
        u.CHEMIN_FICHIER_FORM = QString();
        u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_ETIQ = QStringLiteral("LLB");
        u.CHEMIN_FICHIER_ETIQ = testsupport::Chemin("absent/etiquettes/");
    });
    Presentation_transfert p = Presentation_chargement();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    ASSERT_EQ(Ouvre_usine(QStringLiteral("TEXTES"), false, p), Issue_ouverture::Ouverte);
    const QString utilise = factories::dossier_temp_defaut;
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Impossible de trouver les formules dans , je remplace ce répertoire par " + utilise + "...",
                           "Impossible de trouver les formules dans " + testsupport::Chemin("absent/etiquettes/") +
                               ", je remplace ce répertoire par " + utilise + "..."}));
    EXPECT_EQ(usine.CHEMIN_FICHIER_FORM, utilise);
    EXPECT_EQ(usine.CHEMIN_FICHIER_ETIQ, utilise);
    EXPECT_EQ(p.familles[famille::origine_formules].chemin, utilise);
    EXPECT_EQ(p.familles[famille::origine_etiquettes].chemin, utilise);
}

// A factory whose management base does not open, then one that delivers to a folder.
TEST_F(OuvertureUsine, BaseDeDestinationEnEchecPuisDossier) {
    Usine(1, "BASE", "35", [&](auto& u) {
        u.TYPE_TRANSFERT = 1;
        u.TYPE_DEST = QStringLiteral("ORBEN");
        u.DSN_DEST = testsupport::Chemin("absente/GESTION.DB");
        u.PWD_DEST = QStringLiteral("SECRET");
    });
    Usine(2, "DOSSIER", "35", [&](auto& u) {
        u.TYPE_TRANSFERT = 2;
        u.TYPE_DEST = QStringLiteral("EMAIL");
        u.CHEMIN_FICHIER_FORM_DEST = testsupport::Chemin("livraisons/");
        u.EMAIL_FICHIER_FORM_DEST = QStringLiteral("gestion@demo.invalid");
        u.ENVOI_EMAIL_CONF = true;
        u.ADRESSE_CONF_1 = QStringLiteral("conf@demo.invalid");
    });
    Presentation_transfert p = Presentation_chargement();
    Messages::Repondre(platform::Reponse::Ok);
    ASSERT_EQ(Ouvre_usine(QStringLiteral("BASE"), false, p), Issue_ouverture::Ouverte);
    EXPECT_FALSE(base_dest_ouverte);
    EXPECT_FALSE(p.onglet_actif[2]);
    EXPECT_FALSE(p.transfert_actif[0]);
    EXPECT_EQ(p.familles[famille::gestion].pwd, QStringLiteral("SECRET"));
    Messages::Efface();

    ASSERT_EQ(Ouvre_usine(QStringLiteral("DOSSIER"), false, p), Issue_ouverture::Ouverte);
    EXPECT_TRUE(p.onglet_actif[2]);
    EXPECT_TRUE(p.transfert_actif[0]);
    EXPECT_EQ(p.cadres.destination, 1);
    EXPECT_TRUE(p.familles[famille::gestion].email_visible);
    EXPECT_FALSE(p.familles[famille::gestion].ftp_visible);
    EXPECT_EQ(p.familles[famille::gestion].email, QStringLiteral("gestion@demo.invalid"));
    EXPECT_EQ(p.confirmations[famille::gestion],
              (Confirmation_courriel{true, QStringLiteral("conf@demo.invalid"), QString()}));
}

// The journal names each connection's source and user, never its password.
TEST_F(OuvertureUsine, LeJournalTaitLesMotsDePasse) {
    Usine(1, "MATIERES", "35", [&](auto& u) {
        u.TYPE_ORIGINE_MP = QStringLiteral("ORBEN");
        u.DSN_ORIGINE_MP = formulation;
        u.UID_ORIGINE_MP = QStringLiteral("ORBEN");
        u.PWD_ORIGINE_MP = QStringLiteral("MOTSECRET42");
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("FERU");
        u.DSN_DEST_ETIQ[1] = formulation;
        u.UID_DEST_ETIQ[1] = QStringLiteral("ETIQ");
        u.PWD_DEST_ETIQ[1] = QStringLiteral("MOTSECRET43");
    });
    foundation::mode_debogage = true;
    foundation::repertoire_journal = testsupport::Dossier_test();
    Presentation_transfert p = Presentation_chargement();
    ASSERT_EQ(Ouvre_usine(QStringLiteral("MATIERES"), false, p), Issue_ouverture::Ouverte)
        << Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(p.rafraichir_mp);
    EXPECT_TRUE(bases_dest_etiq_ouvertes[1]);
    const QString journal = platform::Decode_windows(testsupport::Lit_fichier(foundation::Chemin_journal()));
    EXPECT_TRUE(journal.contains(QStringLiteral("Ouverture de ") + formulation + QStringLiteral(", ORBEN")));
    EXPECT_FALSE(journal.contains(QStringLiteral("MOTSECRET")));
}

// A data source given as a whole connection text carries its password: with the debug journal on,
// a failed opening shows and journals it masked.
TEST_F(OuvertureUsine, UneOuvertureEnEchecTaitLeMotDePasse) {
    Usine(1, "GESCOM", "35", [&](auto& u) {
        u.TYPE_TRANSFERT = 1;
        u.TYPE_DEST = QStringLiteral("NUTRICIEL");
        u.DSN_DEST = QStringLiteral("DRIVER={Pilote absent};SERVER=127.0.0.1;PWD=MOTSECRET77;");
        u.UID_DEST = QStringLiteral("gescom");
        u.PWD_DEST = QStringLiteral("MOTSECRET78");
    });
    foundation::mode_debogage = true;
    foundation::repertoire_journal = testsupport::Dossier_test();
    Presentation_transfert p = Presentation_chargement();
    Messages::Repondre(platform::Reponse::Ok);
    Ouvre_usine(QStringLiteral("GESCOM"), false, p);
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(
        Messages::Textes()[0].startsWith(QStringLiteral("Impossible d'ouvrir la base de DRIVER={Pilote absent}")));
    EXPECT_FALSE(Messages::Textes()[0].contains(QStringLiteral("MOTSECRET")));
    const QString journal = platform::Decode_windows(testsupport::Lit_fichier(foundation::Chemin_journal()));
    EXPECT_TRUE(journal.contains(QStringLiteral("Pilote absent")));
    EXPECT_FALSE(journal.contains(QStringLiteral("MOTSECRET")));
}

// A connection whose settings did not change is kept from one opening to the next; one whose data
// source, user or password changed is opened afresh, and the one it replaces is closed.
TEST_F(OuvertureUsine, ConnexionGardeeSiSesReglagesNeChangentPas) {
    const QString copie = testsupport::Chemin("copie/FORMULATION.DB");
    QDir().mkpath(testsupport::Chemin("copie"));
    ASSERT_TRUE(QFile::copy(formulation, copie));
    Usine(1, "SAINT-MALO", "35");
    struct Cas {
        const char* usine;
        std::function<void(factories::Type_configuration_usine&)> regle;
        bool formules_gardee, etiquettes_gardee;
        bool sur_la_copie;
    };
    const Cas cas[] = {
        {"MEMES REGLAGES", {}, true, true, false},
        {"AUTRE UTILISATEUR", [](auto& u) { u.UID_ORIGINE = QStringLiteral("FORMULATION"); }, false, true, false},
        {"AUTRE MOT DE PASSE", [](auto& u) { u.PWD_ORIGINE_ETIQ = QStringLiteral("NOUVEAU"); }, true, false, false},
        {"AUTRE BASE", [&](auto& u) { u.DSN_ORIGINE = u.DSN_ORIGINE_ETIQ = copie; }, false, false, true},
    };
    int16_t code = 1;
    for (const Cas& c : cas) Usine(++code, QString::fromLatin1(c.usine), "35", c.regle);

    Presentation_transfert p = Presentation_chargement();
    for (const Cas& c : cas) {
        ASSERT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Ouverte) << c.usine;
        const platform::Connexion_ptr formules = foundation::OraDatabaseOrig;
        const platform::Connexion_ptr etiquettes = foundation::OraDatabaseOrigEtiq;
        ASSERT_EQ(Ouvre_usine(QString::fromLatin1(c.usine), false, p), Issue_ouverture::Ouverte) << c.usine;
        EXPECT_EQ(foundation::OraDatabaseOrig == formules, c.formules_gardee) << c.usine;
        EXPECT_EQ(foundation::OraDatabaseOrigEtiq == etiquettes, c.etiquettes_gardee) << c.usine;
        // A connection not taken again is closed; each variable has a connection of its own.
        EXPECT_EQ(formules->Ouverte(), c.formules_gardee) << c.usine;
        EXPECT_EQ(etiquettes->Ouverte(), c.etiquettes_gardee) << c.usine;
        EXPECT_TRUE(foundation::OraDatabaseOrig->Ouverte() && foundation::OraDatabaseOrigEtiq->Ouverte()) << c.usine;
        EXPECT_NE(foundation::OraDatabaseOrig, foundation::OraDatabaseOrigEtiq) << c.usine;
        EXPECT_EQ(foundation::OraDatabaseOrigEtiq->Chemin_fichier(), c.sur_la_copie ? copie : formulation) << c.usine;
    }
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
}

// A connection is not kept when it can no longer be trusted: closed, its base file replaced by
// another one, or after an opening that could not open it; nor after leaving the factory, which
// releases the connections.
TEST_F(OuvertureUsine, ConnexionNonGardee) {
    Usine(1, "SAINT-MALO", "35");
    Usine(2, "ORIGINE ABSENTE", "35", [&](auto& u) { u.DSN_ORIGINE = testsupport::Chemin("absente/FORMULATION.DB"); });
    const QString remplacante = testsupport::Chemin("FORMULATION.DB.nouvelle");
    const std::pair<const char*, std::function<void(Presentation_transfert&)>> cas[] = {
        {"fermée", [](Presentation_transfert&) { foundation::OraDatabaseOrig->Ferme(); }},
        {"fichier remplacé",
         [&](Presentation_transfert&) {
             ASSERT_TRUE(QFile::copy(formulation, remplacante));
             ASSERT_EQ(
                 std::rename(QFile::encodeName(remplacante).constData(), QFile::encodeName(formulation).constData()),
                 0);
         }},
        {"ouverture en échec",
         [](Presentation_transfert& p) {
             Messages::Repondre(platform::Reponse::Ok);
             EXPECT_EQ(Ouvre_usine(QStringLiteral("ORIGINE ABSENTE"), false, p), Issue_ouverture::Arretee);
             EXPECT_FALSE(foundation::OraDatabaseOrig);
             Messages::Efface();
         }},
        {"usine quittée", [](Presentation_transfert& p) { EXPECT_FALSE(Quitte_usine(2, p)); }},
    };
    Presentation_transfert p = Presentation_chargement();
    for (const auto& [quoi, evenement] : cas) {
        ASSERT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Ouverte) << quoi;
        const platform::Connexion_ptr avant = foundation::OraDatabaseOrig;
        evenement(p);
        ASSERT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Ouverte) << quoi;
        ASSERT_TRUE(foundation::OraDatabaseOrig) << quoi;
        EXPECT_NE(foundation::OraDatabaseOrig, avant) << quoi;
        EXPECT_TRUE(foundation::OraDatabaseOrig->Vivante()) << quoi;
    }
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
}

// The work folder of the factory receives the send's files: planted as a symbolic link (to
// another user's folder, to a folder sent to a server), it stops the opening, and nothing is
// written where it points.
TEST_F(OuvertureUsine, DossierDeTravailPlanteRefuse) {
    Usine(1, "SAINT-MALO", "35");
    const QString ailleurs = testsupport::Chemin("ailleurs/");
    QDir().mkpath(ailleurs);
    QDir().mkpath(testsupport::Chemin("TEMP/"));
    ASSERT_TRUE(QFile::link(ailleurs, testsupport::Chemin("TEMP/TEMP35")));
    Presentation_transfert p = Presentation_chargement();
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Arretee);
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].contains(QStringLiteral("est un lien symbolique")))
        << Messages::Textes()[0].toStdString();
    EXPECT_TRUE(QDir(ailleurs).isEmpty());

    // The site's work folder named in PIRANDEL.INI, planted the same way.
    Messages::Efface();
    QFile::remove(testsupport::Chemin("TEMP/TEMP35"));
    QDir(testsupport::Chemin("TEMP/")).removeRecursively();
    ASSERT_TRUE(QFile::link(ailleurs, testsupport::Chemin("TEMP")));
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Arretee);
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].contains(QStringLiteral("est un lien symbolique")));
    EXPECT_TRUE(QDir(ailleurs).isEmpty());
}

// A factory whose formats number nutrients and raw materials their own way: opening it loads both
// correspondence tables, so that the files made for it use them.
TEST_F(OuvertureUsine, TablesDeCorrespondanceChargees) {
    const QString dossier = testsupport::Chemin("tables_cor/");
    QDir().mkpath(dossier);
    QString erreur;
    ASSERT_TRUE(factories::Ecrit_fichier_table_cor(dossier + "NU.TXT", dossier + "NU.AST",
                                                   factories::Genre_table_cor::Nutriments,
                                                   {{"1", "1208", "1", QStringLiteral("Protéine")}}, erreur));
    ASSERT_TRUE(factories::Ecrit_fichier_table_cor(
        dossier + "MP.TXT", dossier + "MP.AST", factories::Genre_table_cor::Matieres,
        {{"AB12", "1234567890", "1", QStringLiteral("Blé")}, {"C", "8", "1", ""}}, erreur));
    Usine(1, "SAINT-MALO", "35", [&](factories::Type_configuration_usine& u) {
        u.TABLES_CORRESPONDANCE = true;
        u.CHEMIN_TABLES_COR = dossier;
        u.NOM_TABLE_COR_NU = QStringLiteral("NU.TXT");
        u.NOM_TABLE_COR_MP = QStringLiteral("MP.TXT");
    });
    Usine(2, "DINAN", "36");
    factories::table_cor_nu.clear();
    factories::table_cor_mp.clear();
    factories::nb_table_cor_nu = factories::nb_table_cor_mp = 0;

    Presentation_transfert p = Presentation_chargement();
    ASSERT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Ouverte)
        << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(factories::nb_table_cor_nu, 1);
    EXPECT_EQ(factories::nb_table_cor_mp, 2);
    EXPECT_EQ(factories::Renvoie_code_cor_inverse(QStringLiteral("1234567890"), factories::nb_table_cor_mp,
                                                  factories::table_cor_mp),
              QStringLiteral("AB12"));
}

// The site's work folder that a group shares (two workstations sending from one folder), made by its
// administrator for the mill's group (another user's, the group's to write): the factory opens for a
// user of that group, its folder made the group's in it, so that the other workstations reach it. A
// factory's folder another user kept to themselves there, and a site's folder that a group the user
// is not of may write, are refused, said with what to do.
TEST_F(OuvertureUsine, DossierDeTravailDUnGroupe) {
    QString raison;
    const testsupport::Comptes_moulin comptes = testsupport::Comptes_du_moulin(raison);
    if (!raison.isEmpty()) GTEST_SKIP() << raison.toStdString();
    const testsupport::Groupe_en_plus du_moulin(comptes.gid);
    Usine(1, "SAINT-MALO", "35");
    const QString site = testsupport::Chemin("TEMP");
    QDir().mkpath(site);
    ASSERT_EQ(::chown(QFile::encodeName(site).constData(), comptes.b.uid, comptes.gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(site).constData(), 02770), 0);
    Presentation_transfert p = Presentation_chargement();
    ASSERT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Ouverte)
        << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(foundation::REP_TEMP, site + QStringLiteral("/TEMP35/"));
    struct stat etat {};
    ASSERT_EQ(::stat(QFile::encodeName(foundation::REP_TEMP).constData(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 02770u);
    EXPECT_EQ(etat.st_gid, comptes.gid);

    // The factory's folder made by a workstation that used it alone before the site's folder was
    // shared: refused for the others, who are told whose it is and how it is given to the group,
    // never to remove it (it keeps the labels waiting and the journal of their deliveries).
    ASSERT_EQ(::chown(QFile::encodeName(foundation::REP_TEMP).constData(), comptes.a.uid, comptes.a.gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(foundation::REP_TEMP).constData(), 0700), 0);
    const QString usine35 = site + QStringLiteral("/TEMP35");
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Arretee);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Le dossier " + usine35 +
                          " appartient à un autre utilisateur (pir-poste-a).\nLe dossier de travail de l'usine "
                          "SAINT-MALO doit appartenir au groupe pir-moulin qui partage le dossier de travail : ouvrez "
                          "une fois cette usine depuis le compte pir-poste-a, qui le lui donnera, ou demandez à "
                          "l'administrateur de le lui donner (chgrp -R pir-moulin " +
                          usine35 + " ; chmod -R g+rwX " + usine35 +
                          "). Ne le supprimez pas : il garde les étiquettes en attente et le journal de leurs "
                          "livraisons."});

    ASSERT_EQ(::chown(QFile::encodeName(site).constData(), comptes.b.uid, comptes.dehors.gid), 0);
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Ouvre_usine(QStringLiteral("SAINT-MALO"), false, p), Issue_ouverture::Arretee);
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith(
        QStringLiteral("Le dossier ") + site +
        QStringLiteral(" est ouvert en écriture au groupe pir-dehors, dont l'utilisateur n'est pas.\nLe dossier de "
                       "travail doit appartenir à l'utilisateur seul, ou à un groupe dont il est membre et où "
                       "personne d'autre ne peut écrire : supprimez-le, ou indiquez-en un autre (REP_TEMP) dans ")))
        << Messages::Textes()[0].toStdString();
}
