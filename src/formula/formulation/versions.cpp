/*
 * Answers questions about the versions of a formula from the ST_PFO table: which one was in
 * production at a date, its neighbours, its period, and whether it was recorded without real
 * production. Two numbers run through the code, the internal VE_NR and the displayed VE_NR_TOON,
 * and several functions convert the second to the first before they query. Statements are built as
 * text and go through one helper, whose result tells a statement that did not run from one that
 * found no row. A production date of 01/01/2000 is a marker and not a real day.
 */
#include "formula/formulation/versions.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace formula {
namespace {

QString St_pfo() { return Table_orben(QStringLiteral("ST_PFO")); }
// Opens the where clause, so whatever a caller appends must begin with " and " or " order by".
QString Cle(int32_t formule) {
    return QStringLiteral(" where SP_NR = '") + QString::number(formule) + QLatin1Char('\'');
}
// The text goes through a number first, so that only digits and a sign can reach the statement.
QString Cle(const QString& formule) { return Cle(int32_t(platform::Val(formule))); }
QString Jour(const QDateTime& d) { return foundation::Formate_to_date(d.date()); }
QDateTime Aujourdhui() { return platform::Maintenant(); }
// 30/12/1899 is day zero of Visual Basic and OLE dates, which is how an unset date looks there; it
// counts as no date, like an invalid one.
QDateTime Ou_aujourdhui(const QDateTime& d) {
    return d.isValid() && d.date() != QDate(1899, 12, 30) ? d : Aujourdhui();
}
int32_t Entier(const QVariant& v) { return int32_t(platform::Val(Texte(v))); }

// The first row of a query; `ran` false when it did not run.
struct Ligne {
    // Trouvee() is false both when the statement failed and when it found nothing, so a caller
    // that must tell the two apart tests `ran` first.
    bool ran = false;
    platform::Resultat_ptr r;
    bool Trouvee() const { return r && !r->Fin(); }
};
Ligne Premiere(const QString& requete, const platform::Connexion_ptr& base = nullptr) {
    Ligne l;
    l.r = Lit_formulation(requete, base);
    l.ran = l.r != nullptr;
    return l;
}

// Filters by version number but orders by production date, so the neighbour is the nearest in time
// among the higher or lower numbers. From version 5, with 6 produced on 10 March and 7 on 2 March,
// the next one is 7. The 2001 limit keeps out the versions that carry the 01/01/2000 marker. When
// there is none the result is 0 and `affichee` keeps its value.
int16_t Version_suivante_ou_precedente(int32_t formule, int32_t version, QString& affichee, bool suivante) {
    Ligne l = Premiere(QStringLiteral("SELECT ST_PFO.DT_PD,VE_NR,VE_NR_TOON  from ") + St_pfo() + Cle(formule) +
                       (suivante ? QStringLiteral(" and VE_NR > ") : QStringLiteral(" and VE_NR < ")) +
                       QString::number(version) + QStringLiteral(" and DT_PD is not Null") +
                       QStringLiteral(" and DT_PD > ") + foundation::Formate_to_date(QDate(2001, 1, 1)) +
                       (suivante ? QStringLiteral(" order by DT_PD") : QStringLiteral(" order by DT_PD desc")));
    if (!l.Trouvee()) return 0;
    affichee = Texte(l.r->Valeur(QStringLiteral("VE_NR_TOON")));
    return int16_t(Entier(l.r->Valeur(QStringLiteral("VE_NR"))));
}

}  // namespace

QDate Date_sans_production() { return QDate(2000, 1, 1); }

bool Verifie_version_dans_systeme(int32_t formule, int32_t version_interne) {
    Ligne l = Premiere(QStringLiteral("Select Count(*) from ") + St_pfo() + QStringLiteral(" where SY_NR = ") +
                       QString::number(qint64(platform::Val(factories::usine.CODE_USINE_ORBEN))) +
                       QStringLiteral(" and SP_NR = ") + QString::number(formule) + QStringLiteral(" and VE_NR = ") +
                       QString::number(version_interne));
    // Count(*) gives a row even when nothing matches, so the value has to be tested as well as the
    // presence of the row.
    return l.Trouvee() && Entier(l.r->Valeur(0)) != 0;
}

// The period runs from the version's own production date to the earliest later date among higher
// versions. With version 3 produced on 5 March and version 4 on 20 March, version 3 covers 5 to 20
// March.
bool Renvoie_periode_production(int32_t formule, int32_t version_interne, QDateTime& debut, QDateTime& fin) {
    Ligne l = Premiere(QStringLiteral("SELECT MAX(ST_PFO.DT_PD) from ") + St_pfo() + Cle(formule) +
                       QStringLiteral(" and VE_NR = ") + QString::number(version_interne));
    // When this statement does not run, the caller's `debut` is kept and serves as the start for
    // the search of the end.
    if (l.ran) {
        // MAX over no rows still returns one row holding Null, which Date() turns into nothing; a
        // version that is unknown or not yet produced is therefore caught here.
        const auto max = l.Trouvee() ? Date(l.r->Valeur(0)) : std::nullopt;
        if (!max) {
            debut = QDateTime();
            return false;
        }
        // A version recorded without real production has no period: both output dates stay as the
        // caller passed them.
        if (max->date() == Date_sans_production() && max->time() == QTime(0, 0)) return false;
        debut = *max;
    }
    Ligne s =
        Premiere(QStringLiteral("SELECT Min(ST_PFO.DT_PD)  from ") + St_pfo() + Cle(formule) +
                 QStringLiteral(" and VE_NR > ") + QString::number(version_interne) + QStringLiteral(" and DT_PD > ") +
                 foundation::Formate_to_date(debut) + QStringLiteral(" and DT_PD is not Null"));
    const auto min = s.Trouvee() ? Date(s.r->Valeur(0)) : std::nullopt;
    // No later version has been produced, so the period is still open and ends now.
    fin = min ? *min : Aujourdhui();
    return true;
}

// Tries three statements in turn: the latest production up to the date, then the first one after
// it, then any version of the formula. The result is 0 when a statement does not run and -1 when
// the formula has no row or the row found has no number, so callers must treat both as "no
// version".
int16_t Renvoie_version_en_production(int32_t formule, const QDateTime& date, int32_t version_affichee, int sans_date) {
    const QDateTime jour = Ou_aujourdhui(date);
    const QString affichee =
        version_affichee != 0 ? QStringLiteral(" and VE_NR_TOON = ") + QString::number(version_affichee) : QString();
    const QString debut = QStringLiteral("SELECT ST_PFO.DT_PD,VE_NR from ") + St_pfo() + Cle(formule);
    // Without a formulation connection the label source stands in for it, from now on.
    if (!foundation::OraDatabaseOrig) foundation::OraDatabaseOrig = foundation::OraDatabaseOrigEtiq;
    const platform::Connexion_ptr base = foundation::OraDatabaseOrig;

    // The limit is the start of the next day because production dates carry a time: for 10 March
    // the test is "before 11 March", which keeps a production at 15:00 on the 10th. With
    // `sans_date` at -1 there is no limit and the latest production date wins.
    Ligne l = Premiere(debut + (sans_date == -1 ? QString() : QStringLiteral(" and DT_PD < ") + Jour(jour.addDays(1))) +
                           QStringLiteral(" and DT_PD is not NULL") + affichee +
                           QStringLiteral(" order by DT_PD DESC,VE_NR Desc"),
                       base);
    if (!l.ran) return 0;
    if (!l.Trouvee()) {
        // Nothing was produced by that day, so the earliest later production is the closest
        // answer.
        l = Premiere(
            debut + QStringLiteral(" and DT_PD > ") + Jour(jour) + affichee + QStringLiteral(" order by DT_PD"), base);
        if (!l.ran) return 0;
    }
    if (!l.Trouvee()) {
        // The last try drops the displayed-version filter as well as the date conditions, and has
        // no order: with several unproduced versions, which one comes first is up to the base.
        l = Premiere(debut, base);
        if (!l.ran) return 0;
    }
    if (!l.Trouvee()) return -1;
    const QVariant v = l.r->Valeur(QStringLiteral("VE_NR"));
    return Texte(v).isEmpty() ? -1 : int16_t(Entier(v));
}

int16_t Renvoie_version_suivante(int32_t formule, int32_t version_interne, QString& version_affichee) {
    return Version_suivante_ou_precedente(formule, version_interne, version_affichee, true);
}

int16_t Renvoie_version_precedente(int32_t formule, int32_t version_interne, QString& version_affichee) {
    return Version_suivante_ou_precedente(formule, version_interne, version_affichee, false);
}

// `date` is also an output: an unset one is replaced by the current moment, which the caller then
// sees. A blank formula returns before that and leaves it alone.
int16_t Renvoie_version_affichee_en_production(const QString& formule, QDateTime& date) {
    if (formule.trimmed().isEmpty()) return 0;
    date = Ou_aujourdhui(date);
    const QString debut = QStringLiteral("SELECT ST_PFO.DT_PD,VE_NR_TOON from ") + St_pfo() + Cle(formule);
    // A row without a displayed number counts as version 1, which keeps 0 for a blank formula or a
    // statement that did not run.
    const auto lu = [](Ligne& l) -> int16_t {
        const QString t = Texte(l.r->Valeur(QStringLiteral("VE_NR_TOON")));
        return t.isEmpty() ? 1 : int16_t(platform::Val(t));
    };
    Ligne l = Premiere(debut + QStringLiteral(" and DT_PD < ") + Jour(date.addDays(1)) +
                       QStringLiteral(" order by DT_PD DESC,VE_NR_TOON DESC"));
    if (!l.ran) return 0;
    if (l.Trouvee()) return lu(l);
    l = Premiere(debut + QStringLiteral(" and DT_PD > ") + Jour(date) + QStringLiteral(" order by DT_PD,VE_NR_TOON"));
    if (!l.ran) return 0;
    if (l.Trouvee()) return lu(l);
    // No dated row was found on either side, so the highest displayed number stands in. For an
    // unknown formula MAX gives Null, and the answer is 1.
    l = Premiere(QStringLiteral("SELECT MAX(VE_NR_TOON) from ") + St_pfo() + Cle(formule));
    if (!l.ran) return 0;
    if (!l.Trouvee()) return 1;
    const QString t = Texte(l.r->Valeur(0));
    return t.isEmpty() ? 1 : int16_t(platform::Val(t));
}

// Reads on the label connection, unlike the other lookups here, which use the formulation one.
int16_t Renvoie_version_affichee(const QString& formule, int16_t version_interne) {
    if (formule.trimmed().isEmpty()) return 0;
    Ligne l = Premiere(QStringLiteral("SELECT ST_PFO.DT_PD,VE_NR_TOON from ") + St_pfo() + Cle(formule) +
                           QStringLiteral(" and VE_NR = ") + QString::number(version_interne),
                       Base_etiquettes());
    return l.Trouvee() ? int16_t(Entier(l.r->Valeur(QStringLiteral("VE_NR_TOON")))) : 0;
}

// Returns the displayed number of the matching row, or 0 when there is none or the statement did
// not run. With `seulement_cette_version` the row is looked up by its exact internal number,
// whatever its date.
int32_t Renvoie_version_validee(int32_t formule, int32_t version, bool seulement_cette_version) {
    QString requete = QStringLiteral("SELECT DT_PD,VE_NR,VE_NR_TOON from ") + St_pfo() + Cle(formule);
    if (seulement_cette_version) {
        requete += QStringLiteral(" and VE_NR = ") + QString::number(version);
    } else {
        const int32_t v = Renvoie_version_interne(formule, version);
        // Newest production first, so the row read is the most recently produced one from that
        // version upwards within 180 days.
        requete += QStringLiteral(" and VE_NR >= ") + QString::number(v) + QStringLiteral(" and DT_PD > ") +
                   Jour(Aujourdhui().addDays(-180)) + QStringLiteral(" order by DT_PD Desc");
    }
    Ligne l = Premiere(requete);
    // The empty-date test serves the exact-version search, which has no condition on DT_PD and can
    // return a version not yet produced.
    if (!l.Trouvee() || Texte(l.r->Valeur(QStringLiteral("DT_PD"))).isEmpty()) return 0;
    return Entier(l.r->Valeur(QStringLiteral("VE_NR_TOON")));
}

bool Version_plus_recente_forcee(int32_t formule, int32_t version_affichee) {
    const int32_t interne = Renvoie_version_interne(formule, version_affichee);
    Ligne l =
        Premiere(QStringLiteral("SELECT DT_PD from ") + St_pfo() + Cle(formule) + QStringLiteral(" and VE_NR > ") +
                 QString::number(interne) + QStringLiteral(" and DT_PD is not Null"));
    // All the higher versions are examined, as the marker may sit on any of them and the rows come
    // in no set order.
    for (; l.Trouvee(); l.r->Suivant()) {
        const auto date = Date(l.r->Valeur(0));
        if (date && date->date() == Date_sans_production()) return true;
    }
    return false;
}

bool Version_forcee(int32_t formule, int32_t version_affichee) {
    const int32_t interne = Renvoie_version_interne(formule, version_affichee);
    Ligne l = Premiere(QStringLiteral("SELECT DT_PD from ") + St_pfo() + Cle(formule) +
                       QStringLiteral(" and VE_NR = ") + QString::number(interne));
    const auto date = l.Trouvee() ? Date(l.r->Valeur(0)) : std::nullopt;
    // Only the day is compared, so a marker stored with a time of day still counts.
    return date && date->date() == Date_sans_production();
}

// Several internal versions can share one displayed number, and the highest is taken. With a date,
// only those produced up to 15 days after it count: 1 March allows up to the start of 16 March,
// and rows without a production date drop out.
int32_t Renvoie_version_interne(int32_t formule, int32_t version_affichee, const QDateTime& date) {
    QString requete = QStringLiteral("SELECT Max(ST_PFO.VE_NR) from ") + St_pfo() + Cle(formule) +
                      QStringLiteral(" and VE_NR_TOON = ") + QString::number(version_affichee);
    if (date.isValid() && date.date() != QDate(1899, 12, 30))
        requete += QStringLiteral(" and DT_PD <= ") + Jour(date.addDays(15));
    foundation::Ecrit_journal(QStringLiteral("Requete : ") + requete);
    Ligne l = Premiere(requete);
    if (!l.Trouvee()) return 0;
    foundation::Ecrit_journal(QStringLiteral("Requete exécutée"));
    const QString t = Texte(l.r->Valeur(0));
    // Null means that no row carries this displayed number; the number itself is then returned as
    // the internal one, so a non-zero result does not prove that the version exists.
    return t.isEmpty() ? version_affichee : int32_t(platform::Val(t));
}

// Takes `version` as an internal number first, within the system; if that finds nothing, takes it
// as a displayed number. Both `version` and `systeme` may be changed for the caller.
bool Verifie_existence_formule(int32_t formule, int32_t& version, QString& systeme) {
    if (systeme.isEmpty()) systeme = factories::usine.CODE_USINE_ORBEN;
    foundation::Ecrit_journal(QStringLiteral("Je contrôle l'existence de la formule ") + QString::number(formule));
    // A version exists here only if it has a composition: the inner joins need at least one raw
    // material known to GS. The left join on SY_GS keeps materials that have no administrative
    // code in the system.
    const auto composition = [&](int32_t v, bool avec_systeme) {
        QString requete =
            QStringLiteral(
                "select SY_GS.CODE_ADM as CodeAdmSyGS, SP.CODE_ADM as CodeAdmSP,"
                " SP.nr as NumSP, SP.NM as NomSP, ST_PFO.VE_NR_TOON as ver, "
                " GS.NM as NomGS, GS.NR as NumGS, to_char(ST_PFO_GS.AANDEEL) as PourcentGS, "
                " ST_PFO.SY_NR,ST_PFO.DT_VAN,TO_CHAR(ST_PFO.DT_PD,'DD/MM/YYYY HH24:MI:SS')as DT_PD,"
                "SP.COST_PD,SP.VKP,SP.BATCHQ from ") +
            Table_orben(QStringLiteral("ST_PFO_GS")) + QStringLiteral(" ST_PFO_GS join ") +
            Table_orben(QStringLiteral("ST_PFO")) +
            QStringLiteral(" ST_PFO on ST_PFO_GS.SP_NR = ST_PFO.SP_NR and ST_PFO_GS.VE_NR = ST_PFO.VE_NR join ") +
            Table_orben(QStringLiteral("SP")) + QStringLiteral(" SP on SP.NR = ST_PFO.SP_NR join ") +
            Table_orben(QStringLiteral("GS")) + QStringLiteral(" GS on GS.NR = ST_PFO_GS.GS_NR_BASIS left join ") +
            Table_orben(QStringLiteral("SY_GS")) +
            QStringLiteral(
                " SY_GS on SY_GS.SY_NR = ST_PFO_GS.SY_NR and SY_GS.GS_NR = ST_PFO_GS.GS_NR_BASIS"
                " where SP.NR = ") +
            QString::number(formule);
        // Version 0 means any version of the formula; such a search is not retried when it finds
        // nothing.
        if (v != 0) requete += QStringLiteral(" and ST_PFO.VE_NR = ") + QString::number(v);
        if (avec_systeme) requete += QStringLiteral(" and ST_PFO.SY_NR  = ") + Litteral(systeme);
        requete += QStringLiteral(" order by ST_PFO.SP_NR, ST_PFO.VE_NR,ST_PFO_GS.AANDEEL DESC");
        foundation::Ecrit_journal(requete);
        return Premiere(requete);
    };
    Ligne l = composition(version, true);
    if (!l.ran) return false;
    if (version != 0 && !l.Trouvee()) {
        Ligne m = Premiere(QStringLiteral("Select MAX(VE_NR) from ") + St_pfo() + QStringLiteral(" where SP_NR = ") +
                           QString::number(formule) + QStringLiteral(" and VE_NR_TOON = ") + QString::number(version));
        if (!m.Trouvee() || Texte(m.r->Valeur(0)).isEmpty()) {
            foundation::Ecrit_journal(QStringLiteral("Existence de la formule : Faux"));
            return false;
        }
        // The caller gets the internal number back: if displayed version 7 has internal versions 9
        // and 12, `version` becomes 12.
        version = Entier(m.r->Valeur(0));
        // The retry leaves the system out, so a version that belongs to another system is accepted
        // here.
        l = composition(version, false);
    }
    const bool existe = l.Trouvee();
    foundation::Ecrit_journal(QStringLiteral("Existence de la formule : ") +
                              (existe ? QStringLiteral("Vrai") : QStringLiteral("Faux")));
    return existe;
}

}  // namespace formula
