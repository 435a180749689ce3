// The factory record and the variables each read derives from it go back to their launch values
// when the program state is reset.
#include <gtest/gtest.h>

#include "common/program_variables.h"
#include "factories/record/factory_record.h"
#include "platform/system/program_state.h"

using namespace factories;

namespace {

using testsupport::Derange;
void Derange(Type_configuration_usine& v) {
    v.CODE_USINE_ORBEN += QStringLiteral("~");
    v.NB_MAX_CAR_ETIQ[2] = 250;
}

#define LISTES_USINE(X)           \
    FACTORIES_USINE(X)            \
    FACTORIES_LISTES_USINE(X)     \
    FACTORIES_VALEURS_DERIVEES(X) \
    FACTORIES_TABLES_MAKER(X)

}  // namespace

TEST(VariablesUsine, ChaqueVariableDesListesRevientASaValeurDeLancement) {
    LISTES_USINE(TESTSUPPORT_DERANGE)
    platform::Reinitialise_etat_programme();
    LISTES_USINE(TESTSUPPORT_VERIFIE_LANCEMENT)
}
