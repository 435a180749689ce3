#pragma once
// The supplementation catalogue's tests: the formulation stand-in with the supplementation tables
// (site 35, the formulation fixture's), the own database in the file mode with a few management
// species, and a current factory whose own key (4) is not its site number.
#include <QStringList>

#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "formula/supplementation/supplementation_fixture.h"
#include "foundation/databases/maker_tables.h"

class Catalogue : public Supplementations {
protected:
    void SetUp() override {
        propre = testusine::Prepare_base(testusine::Mode::Fichier);
        Supplementations::SetUp();
        factories::table_espece_suppl = foundation::tables_maker::espece_suppl;
        factories::CODE_USINE = 4;
        propre->Execute(QStringLiteral("Delete from ESPECES"));
        for (const auto& [code, nom] : {std::pair{"J", "BOVIN VIANDE"}, std::pair{"K", "VACHE LAITIERE"},
                                        std::pair{"L", "POULET CHAIR"}, std::pair{"N", "PORC CROISSANCE"}})
            propre->Execute(QStringLiteral("Insert into ESPECES(CODE_ESPECE,NOM_ESPECE) values(?,?)"),
                            {QString::fromLatin1(code), QString::fromLatin1(nom)});
        Especes_site(35, {"L", "N", "J"});
    }

    void Especes_site(int site, const QStringList& codes) {
        for (const QString& code : codes)
            propre->Execute(QStringLiteral("Insert into ESPECE_USINE(CODE_USINE,CODE_ESPECE) values(?,?)"),
                            {site, code});
    }
    // An active raw material of a site, with its code and stored administrative code.
    void Matiere_site(int nr, const QString& nom, const QVariant& code_adm, int site = 35) {
        Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM,CODE,DT_UPD,LA"),
              {nr, nom, QStringLiteral("MP%1").arg(nr), QStringLiteral("2026-01-05 00:00:00"), 1});
        Ligne(QStringLiteral("GS_TAAL"), QStringLiteral("GS_NR,TAAL_CODE,DESCR"), {nr, QStringLiteral("FR"), nom});
        Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {site, nr, code_adm});
    }
    void Reserve(int site, const QString& code, const QString& espece) {
        Ligne(QStringLiteral("VESTRIM_ESPECE_SUPPL"), QStringLiteral("Code_usine,Code_supplementation,Code_espece"),
              {site, code, espece});
    }
    QString Code_adm(int nr, int site = 35) {
        return Lignes(QStringLiteral("select CODE_ADM from SY_GS where GS_NR = %1 and SY_NR = %2").arg(nr).arg(site))
            .value(0);
    }
    // A statement of the base that fails from now on: the next write to `table` is refused.
    void Refuse_ecriture(const QString& table, const QString& quand = QStringLiteral("INSERT")) {
        base->Execute(QStringLiteral("CREATE TRIGGER REFUS_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                     "'ORA-01031: privilèges insuffisants'); END")
                          .arg(table, quand));
    }

    platform::Connexion_ptr propre;
};
