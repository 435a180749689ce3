/*
 * Builds and runs the SQL that reads, inserts, rewrites and deletes rows of EXPORT_FABRICATION and
 * the matching rows of EXPORT_COMPOSANT, on the connection the caller passes in. A correction
 * reads the row first with Etat_stocke, which returns a fingerprint and the flag. That flag goes
 * back as a condition of the update or delete, so a row whose flag moved in between matches
 * nothing. Statement text and bound values grow side by side, so their order must stay the same.
 * Nothing here opens or commits a transaction.
 */
#include "production/retrieval/record_statements.h"

#include <cmath>

#include "factories/record/factory_record.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/retrieval/production_base.h"

namespace production {

using factories::usine;
using foundation::Texte_lie;

namespace {

constexpr int longueur_libelle = 35;

QString Site() { return usine.CODE_USINE_ORBEN.trimmed(); }
// A site made only of blanks counts as empty and falls back to the factory's own code, so reads,
// writes and deletes all build the same key.
QString Site(const QString& site) { return site.trimmed().isEmpty() ? Site() : site.trimmed(); }

// A value kept from the record read, or the one a record typed here takes.
QVariant Garde(const std::optional<QString>& garde, const QString& defaut) {
    // Absent and empty are different cases. For the product of a record with code "A12", no value
    // binds "A12", while an empty text binds Null, so a column read as Null is written back as
    // Null.
    if (!garde) return Texte_lie(defaut);
    if (garde->isEmpty()) return QVariant();
    return Texte_lie(*garde);
}

// Kilograms to the gram.
double Kilos(double tonnes) { return std::round(tonnes * 1000 * 1000) / 1000; }

// The name shown, as the base takes it: cut to its column, Null when empty or a number.
QVariant Valeur_libelle(const QString& nom) {
    const QString libelle = nom.trimmed();
    // The numeric test sees the whole name, before the cut: a 40-character name that starts with
    // 35 digits and ends in letters is still stored, as those 35 digits.
    if (libelle.isEmpty() || platform::IsNumeric(libelle)) return QVariant();
    return Texte_lie(libelle.left(longueur_libelle));
}

// Zero-based position, so it must move if a column is added or removed before EFAB_FLG.
constexpr int indice_drapeau = 9;  // EFAB_FLG among Colonnes_enregistrement

// A value read as the engine gives it, to the last digit.
QString Texte_brut(const QVariant& v) {
    // Seventeen significant digits are enough to tell any two different doubles apart, so a tiny
    // change in a quantity still shows.
    if (platform::Est_type_nombre(v)) return QString::number(v.toDouble(), 'g', 17);
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(Qt::ISODateWithMs);
    return v.toString();
}

// The flag a record must still have: the one read, Null included.
QString Condition_drapeau(const QString& drapeau, QVariantList& valeurs) {
    // In SQL "= Null" matches no row, hence the separate form. Only the other form adds a value,
    // and its placeholder ends the statement, so the caller's list must already hold the values of
    // all earlier placeholders.
    if (drapeau.isEmpty()) return QStringLiteral("EFAB_FLG is null");
    valeurs << drapeau.toDouble();
    return QStringLiteral("EFAB_FLG = ?");
}

}  // namespace

// The moment must be valid: an invalid QDateTime formats as an empty text and would leave an empty
// literal in the statement.
QString Date_heure_production(const QDateTime& moment) {
    if (Base_mysql())
        return QLatin1Char('\'') + moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
    // Qt writes months as MM and minutes as mm, the Oracle mask as mm and mi. 5 March 2024 at
    // 14:07:09 gives TO_DATE('05/03/2024 14:07:09', 'dd/mm/yyyy hh24:mi:ss').
    return QStringLiteral("TO_DATE('") + moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
           QStringLiteral("', 'dd/mm/yyyy hh24:mi:ss')");
}

// Readers take these columns by position: 3, 11, 12 and 13 in Etat_stocke, 9 for the flag, and all
// 14 in the fingerprint. A change of order or number must be carried to each of them.
QString Colonnes_enregistrement() {
    return QStringLiteral(
        "EFAB_NLOT, EFAB_NMEL, EFAB_DATE, EFAB_CFB, EFAB_LIBELLE, EFAB_IFB, EFAB_CFS, EFAB_THEO, EFAB_REEL, "
        "EFAB_FLG, EFAB_CUSI, EFAB_PPF, EFAB_CPF, EFAB_SOCIETE");
}

QString Empreinte_enregistrement(const platform::Resultat& r) {
    QString empreinte;
    for (int i = 0; i < 14; ++i) {
        // The flag stays out of the text because it is returned and checked on its own.
        if (i == indice_drapeau) continue;
        const QVariant v = r.Valeur(i);
        // Each value marked and measured: a Null, an empty text and a text holding the separator
        // never read as one another.
        const QString t = Texte_brut(v);
        // Three columns holding Null, an empty text and "a;b" give "N;V0:;V3:a;b;". The length
        // tells where each value ends.
        empreinte += v.isNull()
                         ? QStringLiteral("N;")
                         : QStringLiteral("V") + QString::number(t.size()) + QLatin1Char(':') + t + QLatin1Char(';');
    }
    return empreinte;
}

QString Drapeau_enregistrement(const platform::Resultat& r) {
    const QVariant v = r.Valeur(indice_drapeau);
    return v.isNull() ? QString() : Texte_brut(v);
}

std::optional<Etat_enregistrement> Etat_stocke(const platform::Connexion_ptr& base, const Cle_enregistrement& cle) {
    QString sql = QStringLiteral("Select ") + Colonnes_enregistrement() + QStringLiteral(" from ") +
                  Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                  QStringLiteral(" where EFAB_CUSI = ? and EFAB_NLOT = ? and EFAB_NMEL = ?");
    // Held until the commit: nobody changes it between this read and the write that follows.
    if (Base_mysql()) sql += QStringLiteral(" for update");
    platform::Resultat_ptr r;
    foundation::Execute_requete(sql, {Texte_lie(Site(cle.site)), Texte_lie(cle.lot), cle.melange}, base, &r);
    if (!r || r->Fin()) return std::nullopt;
    Etat_enregistrement e;
    // Fingerprint, flag and the texts below come from the first row, so they must be taken before
    // the counting loop moves the cursor.
    e.empreinte = Empreinte_enregistrement(*r);
    e.drapeau = Drapeau_enregistrement(*r);
    e.code = r->Valeur(3).isNull() ? QString() : r->Valeur(3).toString().trimmed();
    // These three are kept exactly as stored; only the code above is trimmed.
    e.presentation = r->Valeur(11).isNull() ? QString() : r->Valeur(11).toString();
    e.produit = r->Valeur(12).isNull() ? QString() : r->Valeur(12).toString();
    e.societe = r->Valeur(13).isNull() ? QString() : r->Valeur(13).toString();
    // The cursor still stands on the first row, so the count is at least 1. A result of 2 or more
    // means the key is shared.
    for (; !r->Fin(); r->Suivant()) ++e.nombre;
    return e;
}

bool Changements::Vide() const {
    return !lot && !melange && !code && !libelle && !version && !supplementation && !date && !theorique && !reel;
}

long Met_a_jour_enregistrement(const platform::Connexion_ptr& base, const Cle_enregistrement& cle,
                               const QString& drapeau, const Changements& c) {
    QStringList ensembles;
    QVariantList valeurs;
    // Adds a column and its value together, which keeps the nth placeholder matched to the nth
    // value.
    const auto ajoute = [&](const char* colonne, const QVariant& v) {
        ensembles << QLatin1String(colonne) + QStringLiteral(" = ?");
        valeurs << v;
    };
    if (c.lot) ajoute("EFAB_NLOT", Texte_lie(*c.lot));
    if (c.melange) ajoute("EFAB_NMEL", *c.melange);
    if (c.code) {
        // The code fills two columns, and an empty one sets both to Null.
        ajoute("EFAB_CFB", c.code->isEmpty() ? QVariant() : Texte_lie(*c.code));
        ajoute("EFAB_CPF", c.code->isEmpty() ? QVariant() : Texte_lie(*c.code));
    }
    if (c.libelle) ajoute("EFAB_LIBELLE", Valeur_libelle(*c.libelle));
    if (c.version) ajoute("EFAB_IFB", *c.version);
    if (c.supplementation) ajoute("EFAB_CFS", Texte_lie(*c.supplementation));
    if (c.theorique) ajoute("EFAB_THEO", Kilos(*c.theorique));
    if (c.reel) ajoute("EFAB_REEL", Kilos(*c.reel));
    // The date in the engine's own form, written by the program.
    if (c.date) ensembles << QStringLiteral("EFAB_DATE = ") + Date_heure_production(*c.date);
    // With no cell changed, no statement runs and the flag is not checked. The 1 reads to the
    // caller as one record matched.
    if (ensembles.isEmpty()) return 1;
    // The key is the old one, even when the set part gives the record a new batch or mix. Changing
    // only the mix from 1 to 3 binds 3, site, batch, 1, then the flag if it is not Null.
    valeurs << Texte_lie(Site(cle.site)) << Texte_lie(cle.lot) << cle.melange;
    return foundation::Execute_ecriture(
        QStringLiteral("Update ") + Table_production(QStringLiteral("EXPORT_FABRICATION")) + QStringLiteral(" set ") +
            ensembles.join(QStringLiteral(", ")) +
            QStringLiteral(" where EFAB_CUSI = ? and EFAB_NLOT = ? and EFAB_NMEL = ? and ") +
            Condition_drapeau(drapeau, valeurs),
        valeurs, base);
}

long Supprime_enregistrement_lu(const platform::Connexion_ptr& base, const Cle_enregistrement& cle,
                                const QString& drapeau, bool composants) {
    QVariantList valeurs{Texte_lie(Site(cle.site)), Texte_lie(cle.lot), cle.melange};
    const long n = foundation::Execute_ecriture(
        QStringLiteral("Delete from ") + Table_production(QStringLiteral("EXPORT_FABRICATION")) +
            QStringLiteral(" where EFAB_CUSI = ? and EFAB_NLOT = ? and EFAB_NMEL = ? and ") +
            Condition_drapeau(drapeau, valeurs),
        valeurs, base);
    // Components go only after a record really went. If the flag had moved, n is 0 and they stay.
    if (n > 0 && composants) Supprime_composants(base, cle.site, cle.lot, cle.melange);
    return n;
}

// Only batch number and mix change. The site of `vers` is not read, and the components keep the
// site they had.
void Deplace_composants(const platform::Connexion_ptr& base, const Cle_enregistrement& de,
                        const Cle_enregistrement& vers) {
    // The batch's components follow it, however many it has.
    foundation::Execute_requete_sans_compte(
        QStringLiteral("Update ") + Table_production(QStringLiteral("EXPORT_COMPOSANT")) +
            QStringLiteral(" set ECOMP_NLOT = ?, ECOMP_NMEL = ? where ECOMP_CUSI = ? and "
                           "ECOMP_NLOT = ? and ECOMP_NMEL = ?"),
        {Texte_lie(vers.lot), vers.melange, Texte_lie(Site(de.site)), Texte_lie(de.lot), de.melange}, base);
}

void Insere_enregistrement(const platform::Connexion_ptr& base, const Enregistrement& e) {
    // The name is cut to its column before it is bound: no text of the user's reaches the statement.
    const QVariant valeur_libelle = Valeur_libelle(e.libelle);
    // The date is literal text in fourth place, so 13 values are bound for 14 columns and none of
    // them stands for EFAB_DATE. Quantities go from tonnes to kilograms: 1.2345 is stored as
    // 1234.5.
    foundation::Execute_requete_lignes(
        QStringLiteral("Insert into ") + Table_production(QStringLiteral("EXPORT_FABRICATION")) +
            QStringLiteral("(EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,EFAB_CFS,EFAB_IFB,EFAB_PPF,EFAB_CPF,"
                           "EFAB_THEO,EFAB_REEL,EFAB_FLG,EFAB_LIBELLE,EFAB_SOCIETE) values (?,?,?,") +
            Date_heure_production(e.date) + QStringLiteral(",?,?,?,?,?,?,?,?,?,?)"),
        {Texte_lie(Site(e.site)), Texte_lie(e.lot), e.melange, e.code.isEmpty() ? QVariant() : Texte_lie(e.code),
         Texte_lie(e.supplementation), e.version, Garde(e.presentation, QStringLiteral("VRAC")),
         Garde(e.produit, e.code), Kilos(e.theorique), Kilos(e.reel), e.integre ? 1 : 0, valeur_libelle,
         Garde(e.societe, usine.CODE_REGION)},
        base);
}

void Supprime_composants(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                         std::optional<int32_t> melange) {
    QString sql = QStringLiteral("Delete from ") + Table_production(QStringLiteral("EXPORT_COMPOSANT")) +
                  QStringLiteral(" where ECOMP_NLOT = ? and ECOMP_CUSI = ?");
    QVariantList valeurs{Texte_lie(lot), Texte_lie(Site(site))};
    // Without a mix the condition is left out, and the components of all the batch's mixes are
    // deleted.
    if (melange) {
        sql += QStringLiteral(" and ECOMP_NMEL = ?");
        valeurs << *melange;
    }
    foundation::Execute_requete_sans_compte(sql, valeurs, base);
}

// Setting the flag treats Null as 0 and so takes records never flagged. Clearing touches only
// those at 1, so a Null stays Null.
long Fixe_drapeau(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                  std::optional<int32_t> melange, bool integre) {
    // Only the records whose flag changes: every engine then counts the same rows.
    QString sql = QStringLiteral("Update ") + Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                  (integre ? QStringLiteral(" set EFAB_FLG = 1 where coalesce(EFAB_FLG,0) <> 1")
                           : QStringLiteral(" set EFAB_FLG = 0 where EFAB_FLG = 1")) +
                  QStringLiteral(" and EFAB_NLOT = ? and EFAB_CUSI = ?");
    QVariantList valeurs{Texte_lie(lot), Texte_lie(Site(site))};
    if (melange) {
        sql += QStringLiteral(" and EFAB_NMEL = ?");
        valeurs << *melange;
    }
    return foundation::Execute_ecriture(sql, valeurs, base);
}

void Signale_erreur_base(const platform::Erreur_base& e) {
    const QString texte = QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description;
    // Journaled before the box opens, so the trace does not wait for the user's answer.
    foundation::Ecrit_journal(texte);
    platform::MsgBox(texte);
}

}  // namespace production
