#include "production/posting/held_batch_changes.h"

#include <optional>

#include "platform/text/format.h"

namespace production {

namespace {

QString Jour(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString Fleche(const QString& quoi, const QString& avant, const QString& apres) {
    return quoi + QLatin1Char(' ') + avant + QStringLiteral(" -> ") + apres;
}

bool Composant(const Ligne_erreur& l) { return l.libelle == QLatin1String("OK"); }

// The record's line that stands for held line `l`: the first one unused of its code (and of its
// kind, a formula or a component of its supplementation), else, its code having changed, the first
// one unused of its kind.
std::optional<size_t> Correspondante(const Ligne_erreur& l, const std::vector<Ligne_tonnage>& actuelles,
                                     const std::vector<bool>& prises) {
    std::optional<size_t> autre;
    for (size_t k = 0; k < actuelles.size(); ++k) {
        if (prises[k] || actuelles[k].composant != Composant(l)) continue;
        if (actuelles[k].code_usine.trimmed() == l.releve->code_usine) return k;
        if (!autre) autre = k;
    }
    return autre;
}

// Line `l` takes what the record changed since its reading; gives the changes in words.
QStringList Reporte(Ligne_erreur& l, const Ligne_tonnage& a) {
    QStringList changes;
    const Releve_lot& avant = *l.releve;
    const Releve_lot apres = Releve_de(a);
    if (apres.code_usine != avant.code_usine) {
        changes << Fleche(QStringLiteral("code"), avant.code_usine, apres.code_usine);
        // Another product: its formula, site and version are the record's.
        l.code_usine = apres.code_usine;
        l.formule = a.formule.trimmed();
        l.site = a.site;
        l.version = QString::number(a.version);
    } else if (apres.version != avant.version) {
        changes << Fleche(QStringLiteral("version"), QString::number(avant.version), QString::number(apres.version));
        l.version = QString::number(a.version);
    }
    if (apres.date != avant.date) {
        changes << Fleche(QStringLiteral("date"), Jour(avant.date), Jour(apres.date));
        l.date = Jour(a.date);
    }
    if (apres.tonnes != avant.tonnes) {
        changes << Fleche(QStringLiteral("Qté"), Quantite_affichee(avant.tonnes), Quantite_affichee(apres.tonnes));
        l.quantite = Quantite_affichee(a.tonnes);
        l.tonnes = platform::CStr(a.tonnes);
    }
    if (!changes.isEmpty()) {
        l.releve = apres;
        l.coche.clear();
    }
    return changes;
}

}  // namespace

Changement_lot Reporte_changements_lot(std::vector<Ligne_erreur>& erreurs, const std::vector<size_t>& unite,
                                       const std::vector<Ligne_tonnage>& actuelles,
                                       const std::function<bool(const QString&)>& parasite) {
    Changement_lot c;
    std::vector<bool> prises(actuelles.size(), false);
    for (size_t i : unite) {
        Ligne_erreur& l = erreurs[i];
        if (!l.releve) continue;
        const std::optional<size_t> k = Correspondante(l, actuelles, prises);
        if (!k) {
            c.changements << (actuelles.empty() ? QStringLiteral("il n'est plus dans la base de l'usine")
                                                : QStringLiteral("il ne fait plus la ligne ") + l.releve->code_usine);
            c.a_recuperer = true;
            continue;
        }
        prises[*k] = true;
        c.changements << Reporte(l, actuelles[*k]);
    }
    if (c.changements.isEmpty()) return c;
    // A line the record makes now that no held line stands for (another product's components): the
    // held lines cannot post the batch whole.
    for (size_t k = 0; k < actuelles.size(); ++k)
        if (!prises[k] && !parasite(actuelles[k].code_usine)) {
            c.changements << QStringLiteral("il fait aussi la ligne ") + actuelles[k].code_usine.trimmed();
            c.a_recuperer = true;
        }
    for (size_t i : unite) erreurs[i].coche.clear();
    return c;
}

QString Message_lot_change(const QString& lot, int32_t melange, const Changement_lot& c) {
    const QString debut =
        QStringLiteral("Le lot ") + lot.trimmed() + QStringLiteral(" (mélange ") + QString::number(melange) +
        QStringLiteral(") a changé dans la base de l'usine depuis que ses lignes ont été retenues (") +
        c.changements.join(QStringLiteral(", ")) + QStringLiteral(") : il n'est pas intégré. ");
    if (c.a_recuperer)
        return debut +
               QStringLiteral("Relancez la récupération pour le reprendre tel que la base le tient maintenant.");
    return debut + QStringLiteral(
                       "Ses lignes montrent maintenant ce que la base tient : vérifiez-les, puis cochez-les et "
                       "validez-les de nouveau.");
}

}  // namespace production
