// What the production retrieval reads of a factory's production base and of the tab's boxes: the
// input's lines are a batch's EFAB_CFB, its EFAB_CPF, the factory's site number, and the two dates
// of the period as a user types them. The product code is the CFB (else the CPF) trimmed, cut after
// its last digit only for the MySQL base of site 140; a period accepted is two real days, the first
// not after the second nor after today.
#include "factories/record/factory_record.h"
#include "foundation/services/date_helpers.h"
#include "fuzz_support.h"
#include "platform/system/clock.h"
#include "production/retrieval/retrieval.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lignes = fuzz::Lignes(data, size);
    production::Fabrication f;
    f.cfb = lignes.value(0);
    f.cpf = lignes.value(1);
    factories::usine.CODE_USINE_ORBEN = lignes.value(2);
    const QString source = f.cfb.trimmed().isEmpty() ? f.cpf.trimmed() : f.cfb.trimmed();
    for (const bool mysql : {false, true}) {
        const QString code = production::Code_fabrication(f, mysql);
        fuzz::Verifie(source.startsWith(code), "le code est le début du code lu", code);
        if (code.size() < source.size()) {
            fuzz::Verifie(mysql && factories::usine.CODE_USINE_ORBEN.trimmed() == QLatin1String("140"),
                          "seul le site 140 coupe", code);
            fuzz::Verifie(!code.isEmpty() && code.back().isDigit(), "coupé après un chiffre", code);
        }
    }
    for (const QString& texte : {lignes.value(3), lignes.value(4)})
        if (const auto d = foundation::Lit_date_texte(texte)) fuzz::Verifie(d->isValid(), "date valide", texte);
    if (const auto p = production::Verifie_periode(lignes.value(3), lignes.value(4))) {
        fuzz::Verifie(p->du.isValid() && p->au.isValid(), "période de vraies dates");
        fuzz::Verifie(p->du <= p->au && p->au <= platform::Aujourdhui(), "période ordonnée et passée");
    }
    return 0;
}
