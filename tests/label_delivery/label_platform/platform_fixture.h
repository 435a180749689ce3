#pragma once
// The label platform's exchange on a test's folder: the formulation stand-in with the
// supplementation tables (site 35, factory SAINT-MALO), the factory's exchange folder "tavlin/"
// with its request and answer folders, its work folder "TEMP35/", and a base formula 100 with its
// stored label.
#include <QDir>
#include <QString>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/supplementation/supplementation_fixture.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"

class Plateforme : public Supplementations {
protected:
    void SetUp() override {
        Supplementations::SetUp();
        foundation::OraDatabaseOrigEtiq = base;
        foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("TEMP35/"));
        QDir().mkpath(foundation::REP_TEMP);
        tavlin = testsupport::Chemin(QStringLiteral("tavlin/"));
        QDir().mkpath(tavlin + QStringLiteral("in"));
        QDir().mkpath(tavlin + QStringLiteral("out"));
        auto& u = factories::usine;
        u.CHEMIN_TAVLIN = tavlin;
        u.NOM_USINE = QStringLiteral("SAINT-MALO");
        u.EMAIL_FORMULATEUR_USINE = QStringLiteral("formulation@usine.example");
        // The labels keep their name and code sections, so that a test sees which label was written.
        u.EXTRACTION_10001_10004[1] = 3;
        factories::CODE_USINE = 1;
        foundation::parametres_tables_maker = {QStringLiteral("35"), true, 1, QStringLiteral("SAINT-MALO")};
        foundation::configuration_site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
        // Base formula 100: version 1 in production, its label 500 (release 3) of label version 1,
        // whose product code "G100" designates it.
        Formule(100, {60, 40}, {"BLE", "ORGE"});
        Etiquette(500, 100, 3, 1);
        Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {100, 1, QStringLiteral("G100"), "2026-10-01 00:00:00"});
        Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,TAAL_CODE,ST_LBL_NR_CURR", {100, 1, QStringLiteral("FR"), 500});
        Ligne("LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
              {100, 1, QStringLiteral("FR"), 10004, QStringLiteral("G100")});
        Ligne("SP_TAAL", "SP_NR,TAAL_CODE,DESCR", {100, QStringLiteral("FR"), QStringLiteral("PORC CROISSANCE")});
    }

    void Ligne(const char* table, const char* colonnes, const QVariantList& valeurs) {
        Formulation::Ligne(QLatin1String(table), QLatin1String(colonnes), valeurs);
    }

    // A stored label of a formula: its name and code sections and two lines of text.
    void Etiquette(int numero, int formule, int publication, int active, const QString& nom = QStringLiteral("PORC"),
                   const QString& code = QStringLiteral("G100")) {
        Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD,LBL_REL_NR",
              {numero, formule, 1, QStringLiteral("FR"), "2026-11-02 10:00:00", active, 1, publication});
        const struct {
            int section;
            QString texte;
        } lignes[] = {{10001, nom}, {10004, code}, {20001, QStringLiteral("Aliment complet pour porcs")}};
        int position = 0;
        for (const auto& l : lignes) {
            ++position;
            Ligne("ST_LBL_LN",
                  "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,TRIM_BLANKS,"
                  "WIDTH_MM",
                  {numero, position, l.section < 20000 ? 0 : position, l.section, l.texte, QStringLiteral("T"),
                   QStringLiteral("Arial"), 8, 1, 1, 90});
        }
    }

    QStringList Attente() {
        return Lignes(
            "SELECT Code_usine,Code_orben_base,Code_gescom_base,Code_supplementation,Nom_formule_supplementee,"
            "Code_etiquette,Mineral,Code_commande,No_ligne,Date_demande,Version_etiquette FROM "
            "VESTRIM_ETIQ_SUPPL_ATTENTE ORDER BY Code_etiquette");
    }
    QStringList Fichiers(const QString& dossier) const {
        return QDir(dossier).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The text lines (column 5) of a label file of the work folder.
    QStringList Textes_llb(const QString& nom) const {
        QStringList textes;
        for (const QString& l : platform::Lit_lignes_windows(foundation::REP_TEMP + nom).value_or(QStringList{}))
            if (!l.startsWith(QLatin1String("LOGO"))) textes << l.section(QLatin1Char('\t'), 4, 4);
        return textes;
    }

    QString tavlin;
};
