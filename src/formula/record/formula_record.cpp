/*
 * Resets, fills and rounds formula records; the appends increment the count before they write,
 * which keeps element 0 unused.
 */
#include "formula/record/formula_record.h"

#include <cmath>

namespace formula {

QDateTime Date_absente() {
    // Made once: every record starts with two, and a local date and time costs a time zone look-up.
    static const QDateTime absente(QDate(1900, 1, 1), QTime(0, 0));
    return absente;
}

void Remet_a_neuf(Type_formule& formule) {
    // Taken out first, since assigning a fresh record would free their blocks.
    auto lignes = std::move(formule.lignes);
    auto nutriments = std::move(formule.nutriments);
    formule = Type_formule{};
    lignes.Remet_a_defaut();
    nutriments.Remet_a_defaut();
    formule.lignes = std::move(lignes);
    formule.nutriments = std::move(nutriments);
}

bool Ajoute_ligne(Type_formule& formule, const Type_ligne_mp& ligne) {
    if (formule.nb_lignes >= nb_max_lignes) return false;
    formule.lignes[++formule.nb_lignes] = ligne;
    return true;
}

bool Ajoute_nutriment(Type_formule& formule, const Type_nutriment& nutriment) {
    if (formule.nb_nutriments >= nb_max_nutriments) return false;
    formule.nutriments[++formule.nb_nutriments] = nutriment;
    return true;
}

double Quantite_batch(double pourcentage, int taille_batch) {
    // Percent times batch size is already hundredths of a kilogram: 12.345 x 150 = 1851.75, plus
    // 0.5 and floored is 1852, so 18.52 kg.
    return std::floor(pourcentage * taille_batch + 0.5) / 100.0;
}

// With a total of 99.5, a line at 10 becomes 10.5. A second call before `total` is recomputed adds
// the 0.5 again.
void Reporte_reste_sur_ligne(Type_formule& formule, int ligne) {
    if (formule.total == 100 || ligne < 1 || ligne > formule.nb_lignes) return;
    Type_ligne_mp& l = formule.lignes[ligne];
    l.pourcentage += 100 - formule.total;
    l.quantite_batch = Quantite_batch(l.pourcentage, formule.taille_batch);
}

QString Commentaire_sur_une_ligne(const QString& texte) {
    QString r = texte;
    return r.replace(QStringLiteral("\r\n"), QStringLiteral("<CR><LF>"));
}

}  // namespace formula
