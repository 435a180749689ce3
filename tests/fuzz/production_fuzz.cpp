// What the production retrieval reads of a factory's production base and of the tab's boxes: the
// input's lines are a batch's EFAB_CFB, its EFAB_CPF, the factory's site number, and the two dates
// of the period as a user types them. The product code is the CFB (else the CPF) trimmed, cut after
// its last digit only for the MySQL base of site 140; a period accepted is two real days, the first
// not after the second nor after today. The lines after are what the records tab reads as typed:
// its two times (with the same two dates), a batch number, a date cell and a quantity cell. Then
// what the consumption and formula-check windows read: the beginning of a raw material's name as
// typed, a quantity and a percentage as a base gives them as text.
#include <cmath>

#include "factories/record/factory_record.h"
#include "foundation/services/date_helpers.h"
#include "fuzz_support.h"
#include "platform/system/clock.h"
#include "production/corrections_tab/production_records.h"
#include "production/formula_check/formula_check.h"
#include "production/retrieval/retrieval.h"
#include "supplementation/consumption/consumption.h"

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
    const QDate aujourdhui = platform::Aujourdhui();
    if (const auto p = production::Verifie_periode_saisie(lignes.value(3), lignes.value(5), lignes.value(4),
                                                          lignes.value(6), aujourdhui)) {
        fuzz::Verifie(p->du <= p->au && p->au <= aujourdhui && p->du.daysTo(p->au) <= 35, "période des corrections");
        fuzz::Verifie(p->debut.date() == p->du && p->fin.date() == p->au, "bornes du jour");
    }
    for (const QString& texte : {lignes.value(5), lignes.value(6)})
        if (const auto h = production::Complete_heure(texte))
            fuzz::Verifie(h->size() == 8 && QTime::fromString(*h, QStringLiteral("HH:mm:ss")).isValid(), "heure", *h);
    const QString lot = lignes.value(7);
    fuzz::Verifie(production::Incremente_lot(lot).size() == lot.size(), "lot de même longueur", lot);
    if (const auto d = production::Complete_date(lignes.value(8), aujourdhui))
        fuzz::Verifie(foundation::Lit_date_texte(*d).has_value(), "date relue", *d);
    if (const auto n = production::Nombre_saisi(lignes.value(9))) fuzz::Verifie(std::isfinite(*n), "nombre fini");
    supplementation::Demande_consommation demande{lignes.value(3), lignes.value(4), false, 0, lignes.value(10)};
    if (const auto p = supplementation::Verifie_demande(demande, aujourdhui, 366))
        fuzz::Verifie(p->du <= p->au && p->au <= aujourdhui && p->du.daysTo(p->au) <= 366 &&
                          !demande.saisie.isEmpty() && demande.saisie == demande.saisie.trimmed().toUpper(),
                      "demande de consommation");
    static const QStringList liste = {
        QStringLiteral("1026      MAIS GRAIN") + QString(40, ' ') + QStringLiteral("M026"),
        QStringLiteral("1030      BLE") + QString(47, ' ') + QStringLiteral("B030")};
    for (const QString& code : supplementation::Codes_par_nom(liste, lignes.value(10)))
        fuzz::Verifie(code == QLatin1String("M026") || code == QLatin1String("B030"), "code de la liste", code);
    const double quantite = supplementation::Quantite(lignes.value(11));
    fuzz::Verifie(std::isfinite(quantite) && std::isfinite(supplementation::Arrondi_kg(quantite)), "quantité finie");
    fuzz::Verifie(production::Pourcentage_qir(lignes.value(11)).contains(QLatin1Char('.')),
                  "pourcentage à trois décimales");
    return 0;
}
