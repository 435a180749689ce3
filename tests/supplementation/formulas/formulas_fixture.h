#pragma once
// The supplemented formulas' tests: the catalogue's stand-ins (site 35, the own database with its
// management species), base formulas with their names, codes and species, the factory's code rules
// (factory code "S" + base factory code + a two-digit suffix, management code base management code
// + "+" + supplementation code) and a production base that records batches.
#include <QStringList>

#include "../catalogue/catalogue_fixture.h"
#include "foundation/databases/connections.h"
#include "foundation/widgets/grid_model.h"
#include "supplementation/formulas/supplemented_formulas.h"

class Formules_supplementees : public Catalogue {
protected:
    void SetUp() override {
        Catalogue::SetUp();
        auto& u = factories::usine;
        u.ENTETE_CUS = QStringLiteral("S");
        u.CODE_DANS_CUS = true;
        u.CODE_USINE_DANS_CUS = true;
        u.LONGUEUR_SUFFIXE_CUS = 2;
        u.CODE_DANS_CGS = true;
        u.SEPARATEUR_CGS = QStringLiteral("+");
        u.CODE_SUPPL_DANS_CGS = true;
        u.MODE_ATTRIBUTION_NUS = 0;
        // The formulation species 7 stands for the management species N (pigs); 8 has none.
        Ligne(QStringLiteral("ESP"), QStringLiteral("NR,CODE"), {70, QStringLiteral("7")});
        Ligne(QStringLiteral("ESP"), QStringLiteral("NR,CODE"), {80, QStringLiteral("8")});
        Ligne(QStringLiteral("ESP_TAAL"), QStringLiteral("ESP_NR,TAAL_CODE,DESCR"), {70, "FR", "PORCS"});
        propre->Execute(QStringLiteral("Insert into ESPECES_ORBEN(CODE_ESPECE,NOM_ESPECE,CODE_GESCOM) values(?,?,?)"),
                        {QStringLiteral("7"), QStringLiteral("PORCS"), QStringLiteral("N")});
        propre->Execute(QStringLiteral("Insert into ESPECES_ORBEN(CODE_ESPECE,NOM_ESPECE,CODE_GESCOM) values(?,?,?)"),
                        {QStringLiteral("8"), QStringLiteral("LAPINS"), QString()});
        Supplementation(35, "CU", "CUIVRE ET ZINC", false, {{"1029", "OXYDE", 0.3}});
        Supplementation(35, "M1", "AMOXICILLINE", true, {{"1026", "PREMIX", 1.0}});
        Supplementation(35, "Z9", "LEVURES", false, {{"1019", "SEL", 0.2}});
        Supplementation(36, "AUTRE", "AUTRE SITE", false, {{"1019", "SEL", 0.2}});
        Reserve(35, "M1", "N");
        Reserve(35, "CU", "L");
        Reserve(35, "CU", "N");
    }

    // A base formula of site 35 with a version: codes "U<sp>" and "G<sp>", its name, its species.
    void Base(int sp, const QString& nom, int espece = 70) {
        Formule(sp, {100.0});
        base->Execute(QStringLiteral("Update SP set ESP_NR = ? where NR = ?"), {espece, sp});
        Ligne(QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR"), {sp, QStringLiteral("FR"), nom});
    }

    // The production base of a "QIR" factory, with batches of the given factory codes.
    void Production(const QStringList& codes_fabriques) {
        production = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin(QStringLiteral("QIR.DB")),
                                                                 QStringLiteral("QIRPROD"));
        production->Execute(QStringLiteral("CREATE TABLE EXPORT_FABRICATION (EFAB_CPF TEXT, EFAB_NLOT INTEGER)"));
        int lot = 1;
        for (const QString& code : codes_fabriques)
            production->Execute(QStringLiteral("INSERT INTO EXPORT_FABRICATION VALUES (?,?)"), {code, lot++});
        foundation::OraDatabaseRecupUsine = production;
        factories::usine.DSN_RECUP_USINE = QStringLiteral("QIR_PROD");
        factories::usine.FORMAT_RECUP_USINE = QStringLiteral("QIR");
        factories::usine.UID_RECUP_USINE = QStringLiteral("QIRPROD");
    }

    static QStringList Colonne(const foundation::Modele_grille& g, int colonne) {
        QStringList textes;
        for (int l = 1; l < g.Nb_lignes(); ++l) textes << g.Texte(l, colonne);
        return textes;
    }
    // The stored supplemented formulas of site 35: management code|factory code|name|active.
    QStringList Stockees() {
        return Lignes(QStringLiteral(
            "select Code_gescom||'|'||Code_formule_usine||'|'||Nom_formule_supplementee||'|'||"
            "Nom_formule_supplementee_usine||'|'||Active from VESTRIM_FORM_SUPPL where Code_usine = 35 order by 1"));
    }

    platform::Connexion_ptr production;
};
