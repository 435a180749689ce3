#pragma once
// The label scale table of the formulation stand-in (site 35, label origin "ORBEN"), beside an own
// database in the file mode that holds the factory's masks.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/masks/label_masks.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_fixture.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/own_database/own_database.h"

// Site 35 in the formulation schema; factory number 3 in the own database, which holds its masks
// "SAC D'AUGE" (7) and "VRAC" (8).
class Echelles : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        propre = testusine::Prepare_base(testusine::Mode::Fichier);
        foundation::Tab_echetiq_ouvert = true;
        for (const QString& s : foundation::Creation_table_maker(foundation::tables_maker::echelle_etiq))
            base->Execute(s);
        base->Execute(QStringLiteral("Alter table VESTRIM_ECHELLE_ETIQ add ENVOI_COMMERCIAUX NUMBER(1)"));
        foundation::OraDatabaseOrigEtiq = base;
        factories::usine.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
        factories::CODE_USINE = 3;
        factories::masque_courant = {0.7, 0, 0, 100, 100, QStringLiteral("SAC D'AUGE")};
        ASSERT_TRUE(factories::Ecrit_zone_masque(3, 7));
        factories::masque_courant.nom_masque = QStringLiteral("VRAC");
        ASSERT_TRUE(factories::Ecrit_zone_masque(3, 8));
    }
    QStringList Rangees() {
        return Lignes(
            QStringLiteral("select CODE_USINE, CODE_ETIQUETTE, LANGUE, ECHELLE, COULEUR, MASQUE, DATE_ENVOI, "
                           "ENVOI_COMMERCIAUX from VESTRIM_ECHELLE_ETIQ order by CODE_ETIQUETTE, LANGUE"));
    }
    // The formulation table opened read-only, as the label connection: every write fails.
    void Connexion_en_lecture_seule() {
        platform::Options_fichier options;
        options.lecture_seule = true;
        options.substitut_oracle = true;
        options.proprietaires = {QStringLiteral("ORBEN")};
        foundation::OraDatabaseOrigEtiq = platform::Connexion::Ouvre_fichier(base->Chemin_fichier(), options);
    }
    platform::Connexion_ptr propre;
};
