#pragma once
// The formulation stand-in with the supplementation tables made as the program makes them, the
// current factory of origin "ORBEN" on site 35 with their names set, and helpers to put in
// formulas, supplementations and supplemented formulas.
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_fixture.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/globals.h"

class Supplementations : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        foundation::REP_TEMP = testsupport::Dossier_test();
        foundation::parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
        foundation::Verifie_existence_tables_supplementation(base, true);
        // Made at their first size, then given their later mineral columns, as on a site's base.
        for (int i = 0; i < 3; ++i) foundation::Verifie_existence_tables_mineraux(base);
        namespace t = foundation::tables_maker;
        factories::table_suppl = t::suppl;
        factories::table_detail_suppl = t::detail_suppl;
        factories::table_form_suppl = t::form_suppl;
        factories::table_form_suppl_arch = t::form_suppl_arch;
        factories::table_form_min = t::form_min;
        factories::table_form_min_arch = t::form_min_arch;
        factories::table_form_avec_rincage = t::form_avec_rincage;
        factories::usine.NB_DECIMALES_USINE = 3;
    }

    // A supplementation of a site with its components (code, name, percentage).
    struct Composant {
        QString code;
        QString nom;
        QVariant pourcentage;
    };
    void Supplementation(int site, const QString& code, const QString& nom, bool medicamenteuse,
                         const std::vector<Composant>& composants) {
        Ligne(QStringLiteral("VESTRIM_SUPPL"),
              QStringLiteral("Code_usine,Code_supplementation,Nom_supplementation,Medicamenteuse,Negoce"),
              {site, code, nom, medicamenteuse ? 1 : 0, 0});
        for (const Composant& c : composants)
            Ligne(QStringLiteral("VESTRIM_DETAIL_SUPPL"),
                  QStringLiteral("Code_usine,Code_supplementation,Code_mp,Pourcentage_mp,Nom_mp"),
                  {site, code, c.code, c.pourcentage, c.nom});
    }

    // A supplemented formula of a site, active, created on the given day.
    struct Supplementee {
        int site = 35;
        QString base = QString();  // formula number of the base
        QString supplementation = QString();
        QString code_gescom = QString();
        QString code_usine = QString();
        QString nom = QStringLiteral("NOM GESTION");
        QString nom_usine = QStringLiteral("NOM USINE");
        QString code_usine_base = QStringLiteral("UB");
        QString code_gescom_base = QStringLiteral("GB");
        int active = 1;
        QString creation = QStringLiteral("2026-12-01 00:00:00");
        QVariant derniere_commande = QVariant();
        QVariant nom_gescom_base = QVariant();
    };
    void Formule_supplementee(const Supplementee& s, const QString& table = QStringLiteral("VESTRIM_FORM_SUPPL")) {
        Ligne(table,
              QStringLiteral("Code_usine,Code_orben_base,Code_supplementation,Nom_formule_supplementee,Code_gescom,"
                             "Code_formule_usine,Date_creation,Active,Code_usine_base,Date_derniere_commande,"
                             "Code_gescom_base,Nom_formule_supplementee_usine,Nom_gescom_base"),
              {s.site, s.base, s.supplementation, s.nom, s.code_gescom, s.code_usine, s.creation, s.active,
               s.code_usine_base, s.derniere_commande, s.code_gescom_base, s.nom_usine, s.nom_gescom_base});
    }

    // A formula of site 35 with one version (internal 1), raw materials numbered from sp * 10 with
    // the factory code "C<n>", lines of the given shares in that order, and one nutrient.
    void Formule(int sp, const QList<double>& parts, const QStringList& noms = {}) {
        Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM,CODE_ADM,BATCHQ"),
              {sp, 35, QStringLiteral("F") + QString::number(sp), QStringLiteral("U%1,G%1").arg(sp), 1000});
        Version(sp, 1, 1, QStringLiteral("2026-01-10 00:00:00"));
        for (int i = 0; i < parts.size(); ++i) {
            const int gs = sp * 10 + i;
            Matiere(gs, noms.value(i, QStringLiteral("MP") + QString::number(gs)), QStringLiteral("C%1").arg(gs));
            Ligne(QStringLiteral("ST_PFO_GS"), QStringLiteral("SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL"),
                  {sp, 1, gs, gs, 35, parts[i]});
        }
        Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {sp, QStringLiteral("N") + QString::number(sp)});
        Ligne(QStringLiteral("ST_PFO_NU"), QStringLiteral("SP_NR,VE_NR,NU_NR,AANDEEL"), {sp, 1, sp, 1.5});
    }
    // A raw material with its factory code on a site.
    void Matiere(int gs, const QString& nom, const QString& code, int site = 35) {
        Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM"), {gs, nom});
        Ligne(QStringLiteral("GS_TAAL"), QStringLiteral("GS_NR,TAAL_CODE,DESCR"), {gs, QStringLiteral("FR"), nom});
        Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {site, gs, code});
    }
};
