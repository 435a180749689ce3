#pragma once
// The production tests' world: the transfer tests' own database and formulation stand-in, with
// formulas of site 35 whose versions went into production on known days, and a factory production
// base of the Oracle kind (a stand-in owned by "QIR"). Today is 14/12/2026.
//
//   formula 1234 (factory code 1234, management code A1234): version 1 (internal 11) produced from
//     01/03/2026, version 2 (internal 12) from 10/03/2026;
//   formula 5678 (factory code 5678): version 1 (21) from 01/01/2025, version 2 (22) from 01/06/2025;
//   formula 4321 (factory code 4321): version 1 (31), never produced;
// each all wheat, the factory's raw material MP1001.
#include <QVariant>
#include <functional>

#include "common/mariadb_server.h"
#include "formula/formulation/formulation_schema.h"
#include "platform/ui/printing.h"
#include "production/retrieval/production_base.h"
#include "transfer/opening/factory_opening.h"
#include "transfer/opening/transfer_fixture.h"

class Production : public Usines_transfert {
protected:
    void SetUp() override {
        Usines_transfert::SetUp();
        // What the retrieval prints lands in the test's folder.
        platform::Choisit_imprimante(platform::nom_imprimante_pdf);
        platform::Fixe_fichier_sortie(QString());
        platform::Fixe_dossier_pdf(testsupport::Dossier_test());
        production = testsupport::Chemin("PRODUCTION.DB");
        {
            auto p = platform::Connexion::Ouvre_substitut_oracle(production, QStringLiteral("QIR"));
            production::Cree_tables_production(*p);
            p->Ferme();
        }
        auto f = Formulation();
        f->Execute(QStringLiteral("INSERT INTO GS (NR,NM) VALUES (1001,'BLE')"));
        // The factory's code of the wheat, for the components of its batches.
        f->Execute(QStringLiteral("INSERT INTO SY_GS (SY_NR,GS_NR,CODE_ADM) VALUES (35,1001,'MP1001,G1001')"));
        Formule(*f, 1234, QStringLiteral("1234,A1234"));
        Version(*f, 1234, 11, 1, QStringLiteral("2026-03-01 06:00:00"));
        Version(*f, 1234, 12, 2, QStringLiteral("2026-03-10 06:00:00"));
        Formule(*f, 5678, QStringLiteral("5678"));
        Version(*f, 5678, 21, 1, QStringLiteral("2025-01-01 06:00:00"));
        Version(*f, 5678, 22, 2, QStringLiteral("2025-06-01 06:00:00"));
        Formule(*f, 4321, QStringLiteral("4321"));
        Version(*f, 4321, 31, 1, QVariant());
        f->Ferme();
    }

    platform::Connexion_ptr Formulation() const {
        return platform::Connexion::Ouvre_substitut_oracle(formulation, QStringLiteral("ORBEN"));
    }
    platform::Connexion_ptr Base_production() const {
        return platform::Connexion::Ouvre_substitut_oracle(production, QStringLiteral("QIR"));
    }

    static void Formule(platform::Connexion& f, int nr, const QString& code_adm, int site = 35) {
        f.Execute(QStringLiteral("INSERT INTO SP (NR,SY_NR,NM,CODE_ADM,LA,TO_INT,DT_CRE) VALUES "
                                 "(?,?,?,?,1,1,'2024-01-01 00:00:00')"),
                  {nr, site, QStringLiteral("F%1").arg(nr), code_adm});
        f.Execute(QStringLiteral("INSERT INTO SP_TAAL (SP_NR,TAAL_CODE,DESCR) VALUES (?,'FR',?)"),
                  {nr, QStringLiteral("ALIMENT %1").arg(nr)});
    }
    // A version and its composition (all wheat, or all of raw material `matiere`).
    static void Version(platform::Connexion& f, int nr, int interne, int affichee, const QVariant& dt_pd, int site = 35,
                        int matiere = 1001) {
        f.Execute(QStringLiteral("INSERT INTO ST_PFO (SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD) VALUES "
                                 "(?,?,?,?,'2024-01-01 00:00:00',?)"),
                  {nr, interne, affichee, site, dt_pd});
        f.Execute(QStringLiteral("INSERT INTO ST_PFO_GS (SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL) VALUES "
                                 "(?,?,?,?,?,100)"),
                  {nr, interne, matiere, matiere, site});
    }

    // A factory of site `site` that retrieves its production from the stand-in (kind "QIR"),
    // counts in kilograms, allows 3 days after a version's end, and looks factory codes up in the
    // formulation system's administrative codes.
    void Usine_production(int16_t code, const QString& nom, const QString& site,
                          const std::function<void(factories::Type_configuration_usine&)>& regle = {}) {
        const QString base = production;
        Usine(code, nom, site, [&](factories::Type_configuration_usine& u) {
            u.RECUP_USINE = true;
            u.FORMAT_RECUP_USINE = QStringLiteral("QIR");
            u.DSN_RECUP_USINE = base;
            u.UID_RECUP_USINE = QStringLiteral("QIR");
            u.PWD_RECUP_USINE = QStringLiteral("secret");
            u.TOLERANCE_USINE = 3;
            u.CODE_REGION = QStringLiteral("OU");
            u.SAISIE_CODE_USINE = true;
            u.LONGUEUR_CODE_FORM = 6;
            u.CODE_USINE_FABRICATION = code;
            if (regle) regle(u);
        });
    }

    // The production base of the MySQL kind in the local MariaDB: the database "pirandel", whose
    // name is also the login and so the schema the statements name, emptied and given its tables;
    // `Regle_mariadb` points a factory at it.
    static void Prepare_base_mariadb() {
        auto& serveur = testsupport::Serveur_mariadb::Instance();
        serveur.Cree_base(QStringLiteral("pirandel"));
        production::Cree_tables_production(*Base_mariadb());
    }
    static platform::Connexion_ptr Base_mariadb() {
        return platform::Connexion::Ouvre_odbc(
            testsupport::Serveur_mariadb::Instance().Chaine_connexion(QStringLiteral("pirandel")));
    }
    static void Regle_mariadb(factories::Type_configuration_usine& u) {
        auto& serveur = testsupport::Serveur_mariadb::Instance();
        u.FORMAT_RECUP_USINE = QStringLiteral("MYSQL");
        u.DSN_RECUP_USINE = serveur.Serveur();
        u.UID_RECUP_USINE = serveur.Utilisateur();
        u.PWD_RECUP_USINE = serveur.Mot_de_passe();
        u.BASE_RECUP_USINE = QStringLiteral("pirandel");
    }

    // Opens the factory as the transfer window does (its record, its connections).
    void Ouvre(const QString& nom) {
        transfer::Presentation_transfert p = transfer::Presentation_chargement();
        ASSERT_EQ(transfer::Ouvre_usine(nom, false, p), transfer::Issue_ouverture::Ouverte)
            << testsupport::Messages::Textes().join('|').toStdString();
    }

    // A batch of the production base.
    void Lot(const QString& lot, int melange, const QString& date, const QString& code, double version, double reel,
             const QVariant& drapeau = 0, const QString& site = QStringLiteral("35")) {
        Base_production()->Execute(
            QStringLiteral(
                "INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,"
                "EFAB_IFB,EFAB_CPF,EFAB_THEO,EFAB_REEL,EFAB_FLG,EFAB_SOCIETE) VALUES (?,?,?,?,?,?,?,?,?,?,'OU')"),
            {site, lot, melange, date, code, version, code, reel, reel, drapeau});
    }

    // A batch of site 35 of formula 5678, version 2, one tonne, made on 12/12, waiting to be posted,
    // in a production base of either kind (the stand-in or MariaDB).
    static void Lot_5678(platform::Connexion& base, const QString& lot) {
        base.Execute(QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,"
                                    "EFAB_IFB,EFAB_CPF,EFAB_THEO,EFAB_REEL,EFAB_FLG,EFAB_SOCIETE) VALUES "
                                    "('35',?,1,'2026-12-12 08:00:00','5678',2,'5678',1000,1000,0,'OU')"),
                     {lot});
    }

    // The formulation stand-in refuses to commit a transaction that made `evenement` ("INSERT",
    // "DELETE") on ST_PFO_TON, as a constraint checked at the commit does, until the trigger
    // REFUS_VALIDATION is dropped.
    static void Refuse_validation(platform::Connexion& formulation, const QString& evenement) {
        formulation.Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        formulation.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS CLE_PERE (ID INTEGER PRIMARY KEY)"));
        formulation.Execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS CLE_FILLE (ID INTEGER REFERENCES CLE_PERE(ID) DEFERRABLE INITIALLY DEFERRED)"));
        formulation.Execute(QStringLiteral("CREATE TRIGGER REFUS_VALIDATION AFTER ") + evenement +
                            QStringLiteral(" ON ST_PFO_TON BEGIN INSERT INTO CLE_FILLE VALUES (1); END"));
    }

    QStringList Tonnages() const {
        return testsupport::Lignes(Formulation(), QStringLiteral("SELECT SP_NR, VE_NR, SY_NR, DT, TON FROM ST_PFO_TON "
                                                                 "ORDER BY SP_NR, DT, TON"));
    }
    QStringList Drapeaux() const {
        return testsupport::Lignes(Base_production(), QStringLiteral("SELECT EFAB_NLOT, EFAB_FLG FROM "
                                                                     "EXPORT_FABRICATION ORDER BY EFAB_NLOT"));
    }

    // What the program says of a print that went to the PDF printer (the retrieval's report).
    static QString Message_pdf() {
        return QStringLiteral("Le document a été écrit en PDF dans le fichier :\n") + platform::Dernier_fichier_pdf();
    }

    QString production;
};

// An FRMM line in factory-code mode: type, day yymmdd, code (4), version (3), 13 unread
// characters (blank, or the factory's batch number `lot`), the quantity in hundredths (9).
inline QString Frmm(const char* jour, const char* code, int version, qlonglong centiemes, const char* lot = "") {
    return QStringLiteral("1") + QLatin1String(jour) + QLatin1String(code) +
           QStringLiteral("%1").arg(version, 3, 10, QLatin1Char('0')) +
           QString::fromLatin1(lot).leftJustified(13, QLatin1Char(' '), true) +
           QStringLiteral("%1").arg(centiemes, 9, 10, QLatin1Char('0'));
}

// A WUP detail line: 43 characters the reading skips, then the quantity.
inline QString Wup_detail(const char* quantite) { return QString(43, QLatin1Char('.')) + QLatin1String(quantite); }
