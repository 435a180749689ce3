/*
 * Works out how much of the chosen raw materials a factory's production used over a period. The
 * materials travel as fixed-width text lines, from which factory codes are picked out by name or
 * by use in a supplementation. A request is checked first and gives the period; the codes or
 * prefixes then become a filter that both production queries append to the same join. One query
 * returns sums by material, the other returns component rows that Regroupe_par_formule folds into
 * one line per formula and set of components. Database readers return nullopt after a message, so
 * an empty result means that nothing matched.
 */
#include "supplementation/consumption/consumption.h"

#include <algorithm>
#include <cmath>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/supplementation/bases.h"
#include "formula/supplementation/supplementation.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/table_printer.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "supplementation/catalogue/catalogue.h"

namespace supplementation {

namespace {

// Column widths shared by the code that builds the list lines and the code that cuts them: number
// at 0, name at 10, code at 60, management code at 70, factory code at 80. The two sides stay in
// step only through these constants.
constexpr int largeur_champ = 10, largeur_nom = 50;

void Signale(const platform::Erreur_base& e) {
    const QString texte = QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description;
    foundation::Ecrit_journal(texte);
    platform::MsgBox(texte);
}

// The join of a batch and its components over the period, for the factory's site.
QString Jointure(const Acces_production& acces, const Periode& p) {
    // The end bound is the day after `au`, excluded, so batches with a time of day on the last day
    // still count: 1 to 31 March reads from 1 March up to, but not including, 1 April. The single
    // "?" is the site and comes before the filter's own, so it must be bound first.
    return QStringLiteral(" from ") + acces.table(QStringLiteral("EXPORT_COMPOSANT")) + QLatin1Char(',') +
           acces.table(QStringLiteral("EXPORT_FABRICATION")) +
           QStringLiteral(" where EFAB_CUSI = ? and EFAB_DATE >= ") + acces.date(p.du) +
           QStringLiteral(" and EFAB_DATE < ") + acces.date(p.au.addDays(1)) +
           QStringLiteral(" and EFAB_CUSI = ECOMP_CUSI  and EFAB_NMEL = ECOMP_NMEL  and EFAB_NLOT = ECOMP_NLOT ");
}

}  // namespace

QString Ligne_liste_mp(const transfer::Ligne_code_mp& m) {
    using foundation::Cadre_gauche;
    return Cadre_gauche(m.numero.trimmed(), largeur_champ) + Cadre_gauche(m.nom, largeur_nom) +
           Cadre_gauche(m.code.trimmed(), largeur_champ) + Cadre_gauche(m.code_gestion, largeur_champ) +
           Cadre_gauche(m.code_usine, largeur_champ);
}

std::optional<QStringList> Lignes_liste_mp(bool tri_code) {
    const auto matieres = transfer::Liste_codes_mp(tri_code);
    if (!matieres) return std::nullopt;
    QStringList lignes;
    for (const auto& m : *matieres) lignes << Ligne_liste_mp(m);
    return lignes;
}

// Takes the last 10 characters, so the line must keep its trailing blanks: on a trimmed line the
// cut would reach back into the management code.
QString Code_usine_ligne(const QString& ligne) { return ligne.right(largeur_champ).trimmed(); }

QString Nom_ligne(const QString& ligne) { return ligne.mid(largeur_champ, largeur_nom).trimmed(); }

QString Renvoie_description(const QStringList& lignes, const QString& code) {
    for (const QString& l : lignes)
        if (Code_usine_ligne(l) == code) return Nom_ligne(l);
    return {};
}

// Finds factory codes by the start of the name, ignoring case: "ble*" becomes "BLE" and matches
// "Ble tendre". Just one final star is dropped, and an empty entry or "*" alone matches every
// name. Materials without a factory code are passed over, and a code shared by several lines is
// returned once, in list order.
QStringList Codes_par_nom(const QStringList& lignes, const QString& saisie) {
    QString debut = saisie.trimmed().toUpper();
    if (debut.endsWith(QLatin1Char('*'))) debut.chop(1);
    QStringList codes;
    for (const QString& l : lignes) {
        const QString code = Code_usine_ligne(l);
        if (!code.isEmpty() && !codes.contains(code) && l.mid(largeur_champ, largeur_nom).toUpper().startsWith(debut))
            codes << code;
    }
    return codes;
}

// Compositions hold the raw material's number while production is searched by factory code, so the
// numbers read here are matched against the first column of each line and the last column is
// returned.
std::optional<QStringList> Codes_supplementations(const QStringList& lignes) {
    QString erreur;
    const auto composition =
        Lignes_formulation(QStringLiteral("Select distinct CODE_MP from ") + factories::table_detail_suppl +
                               QStringLiteral(" where CODE_USINE = ?"),
                           {formula::Site_lie()}, erreur);
    if (!composition) {
        platform::MsgBox(erreur);
        return std::nullopt;
    }
    QStringList numeros;
    for (const QVariantMap& l : *composition) numeros << formula::Texte(l.value(QStringLiteral("CODE_MP"))).trimmed();
    QStringList codes;
    for (const QString& l : lignes) {
        const QString code = Code_usine_ligne(l);
        if (!code.isEmpty() && !codes.contains(code) && numeros.contains(l.left(largeur_champ).trimmed()))
            codes << code;
    }
    return codes;
}

// Stops at the first failed check, with its message. Today is accepted, and so is a single-day
// period. When the codes are typed rather than picked, the entry is trimmed and upper-cased in the
// caller's request itself.
std::optional<Periode> Verifie_demande(Demande_consommation& d, const QDate& aujourdhui, int jours_max) {
    const auto refus = [](const char* message) {
        platform::MsgBox(QString::fromUtf8(message));
        return std::nullopt;
    };
    const auto debut = foundation::Lit_date_texte(d.du.trimmed());
    if (!debut) return refus("Saisissez une date début !");
    const auto fin = foundation::Lit_date_texte(d.au.trimmed());
    if (!fin) return refus("Saisissez une date fin !");
    const QDate du = debut->date(), au = fin->date();
    if (du > aujourdhui || au > aujourdhui) return refus("Rien à contrôler dans le futur !");
    if (au < du) return refus("La date de fin est antérieure à la date de début !");
    // daysTo leaves out the first day: with a limit of 31, 1 March to 1 April passes although it
    // covers 32 calendar days.
    if (du.daysTo(au) > jours_max) return refus("Impossible de contrôler sur une période aussi longue !");
    if (d.liste) {
        if (d.selection == 0) return refus("Commencez par sélectionner des MP !");
    } else {
        d.saisie = d.saisie.trimmed().toUpper();
        if (d.saisie.isEmpty()) return refus("Saisissez un code de MP ou le début du code suivi du caractère '*' !");
    }
    return Periode{du, au};
}

// Makes one "?" per value, in the same order: three codes give " ECOMP_CMP in (?,?,?)". No codes
// leave `sql` empty, and since the queries put " and" before it, an empty filter must not reach
// them.
Filtre_composants Filtre_codes(const QStringList& codes) {
    Filtre_composants f;
    for (const QString& c : codes) f.valeurs << foundation::Texte_lie(c);
    if (codes.size() == 1)
        f.sql = QStringLiteral(" ECOMP_CMP = ?");
    else if (!codes.isEmpty())
        f.sql = QStringLiteral(" ECOMP_CMP in (") + QStringList(codes.size(), QStringLiteral("?")).join(',') +
                QLatin1Char(')');
    return f;
}

Filtre_composants Filtre_prefixes(const QStringList& prefixes) {
    Filtre_composants f;
    QStringList conditions;
    for (const QString& p : prefixes) {
        conditions << QStringLiteral("ECOMP_CMP like ?");
        f.valeurs << p + QLatin1Char('%');
    }
    if (!conditions.isEmpty())
        f.sql = QStringLiteral(" (") + conditions.join(QStringLiteral(" or ")) + QLatin1Char(')');
    return f;
}

double Quantite(const QVariant& valeur) {
    if (valeur.typeId() == QMetaType::QString) {
        QString t = valeur.toString().trimmed();
        return platform::Val(foundation::Remplace_virgule(t));
    }
    return valeur.toDouble();
}

// Halves go upwards, even below zero: 12.5 gives 13 and -2.5 gives -2, where std::round would give
// -3.
double Arrondi_kg(double kilos) { return std::floor(kilos + 0.5); }

std::optional<std::vector<Consommation>> Consommations(const Acces_production& acces, const QString& site,
                                                       const Periode& periode, const Filtre_composants& filtre,
                                                       bool par_formule) {
    // The formula is added to the select, group and order lists alike. It is selected last, so the
    // code and total keep positions 0 and 1, and position 2 is read only when it was asked for.
    const QString formule = par_formule ? QStringLiteral(",EFAB_CFB") : QString();
    const QString sql = QStringLiteral("Select ECOMP_CMP,SUM(ECOMP_REEL) as TOTAL") + formule +
                        Jointure(acces, periode) + QStringLiteral(" and") + filtre.sql +
                        QStringLiteral(" group by ECOMP_CMP") + formule + QStringLiteral(" order by ECOMP_CMP") +
                        formule;
    std::vector<Consommation> lignes;
    try {
        platform::Resultat_ptr r;
        acces.execute(sql, QVariantList{foundation::Texte_lie(site)} + filtre.valeurs, &r);
        for (; r && !r->Fin(); r->Suivant())
            lignes.push_back({formula::Texte(r->Valeur(0)).trimmed(), Quantite(r->Valeur(1)),
                              par_formule ? formula::Texte(r->Valeur(2)).trimmed() : QString()});
    } catch (const platform::Erreur_base& e) {
        Signale(e);
        return std::nullopt;
    }
    return lignes;
}

std::optional<std::vector<Composant_conso>> Composants_periode(const Acces_production& acces, const QString& site,
                                                               const Periode& periode,
                                                               const Filtre_composants& filtre) {
    // The order matters to Regroupe_par_formule: the rows of one mix must follow each other, with
    // their components sorted by code, so that equal compositions produce equal keys. EFAB_REEL
    // belongs to the batch and is repeated on each of its component rows.
    const QString sql =
        QStringLiteral("select EFAB_CFB,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,ECOMP_REEL,EFAB_DATE,EFAB_REEL") +
        Jointure(acces, periode) + QStringLiteral(" and") + filtre.sql +
        QStringLiteral(" order by EFAB_CFB,EFAB_DATE,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP");
    std::vector<Composant_conso> lignes;
    try {
        platform::Resultat_ptr r;
        acces.execute(sql, QVariantList{foundation::Texte_lie(site)} + filtre.valeurs, &r);
        // Position 5, the date, is selected for the ordering and not kept, hence the jump from 4
        // to 6.
        for (; r && !r->Fin(); r->Suivant())
            lignes.push_back({formula::Texte(r->Valeur(0)).trimmed(), formula::Texte(r->Valeur(1)),
                              r->Valeur(2).toInt(), formula::Texte(r->Valeur(3)).trimmed(), Quantite(r->Valeur(4)),
                              Quantite(r->Valeur(6))});
    } catch (const platform::Erreur_base& e) {
        Signale(e);
        return std::nullopt;
    }
    return lignes;
}

// Nothing separates the formula from the first code: "F1" with "A" and "B" gives "F1A+B".
QString Ligne_formule::Cle() const {
    QString cle = formule;
    for (size_t i = 0; i < supplementations.size(); ++i)
        cle += (i == 0 ? QString() : QStringLiteral("+")) + supplementations[i].first;
    return cle;
}

// Builds one line per mix, sorts the lines by key, then merges neighbours of the same formula and
// composition. Two mixes of F1 with A 5 and B 2 of 1000, then A 7 and B 3 of 2000, become one line
// with A 12, B 5 and total 3000.
std::vector<Ligne_formule> Regroupe_par_formule(const std::vector<Composant_conso>& composants) {
    std::vector<Ligne_formule> lignes;
    const Composant_conso* precedent = nullptr;
    for (const Composant_conso& c : composants) {
        if (!precedent || c.lot != precedent->lot || c.melange != precedent->melange) {
            // The batch total is taken from the first row of the mix only; adding it on each row
            // would count it once per component.
            lignes.push_back({c.formule, {}, c.total_lot});
        }
        lignes.back().supplementations.emplace_back(c.matiere, c.kilos);
        precedent = &c;
    }
    // Upper-cased, as the grid's sort compares texts.
    std::stable_sort(lignes.begin(), lignes.end(), [](const Ligne_formule& a, const Ligne_formule& b) {
        return a.Cle().toUpper() < b.Cle().toUpper();
    });
    std::vector<Ligne_formule> fusion;
    for (Ligne_formule& l : lignes) {
        // The formula is compared as well as the key, because "F1" with "2A" and "F12" with "A"
        // both give "F12A".
        if (!fusion.empty() && fusion.back().formule == l.formule && fusion.back().Cle() == l.Cle()) {
            auto& dessus = fusion.back();
            // Equal keys list the same codes in the same order, so the amounts can be added
            // position by position.
            for (size_t i = 0; i < l.supplementations.size(); ++i)
                dessus.supplementations[i].second += l.supplementations[i].second;
            dessus.total += l.total;
        } else {
            fusion.push_back(std::move(l));
        }
    }
    return fusion;
}

// Looks the code up as a formula first. Failing that, and only if the caller and the factory's
// settings both allow it, the code is split into base and supplementation, and the base's name is
// returned. Empty when neither way succeeds.
QString Nom_formule_usine(const QString& code_usine, bool toutes, bool base_supplementee) {
    const QString formule = formula::Renvoie_formule_par_code_usine(code_usine, toutes);
    if (!formule.isEmpty()) return formula::Renvoie_description_formule(formule);
    if (!base_supplementee || !factories::usine.GESTION_SUPPL_FORM) return {};
    QString supplementation;
    const QString base = formula::Renvoie_base_formule_supplementee(code_usine, supplementation);
    if (base.isEmpty()) return {};
    return formula::Renvoie_description_formule(formula::Renvoie_formule_par_code_usine(base));
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as "0.3", and 1250.0 as
// "1250".
QString Texte_quantite(double valeur) { return QString::number(valeur, 'g', 15); }

bool Exporte_consommations(const QString& chemin, const QString& titre, const QString& du, const QString& au,
                           const QStringList& entetes, const std::vector<QStringList>& lignes) {
    using namespace foundation;
    // The table is global state shared with other users of the printer, so it is initialised
    // before being filled. Its indexes start at 1, and cells are addressed by column, then row.
    Initialise_tableau();
    titres_tableau[1] = titre;
    titres_tableau[2] = QStringLiteral("du ") + du + QStringLiteral(" au ") + au;
    titres_tableau[5] = QStringLiteral("N°");
    nb_titres_tableau = 2;
    for (int j = 0; j < entetes.size(); ++j) entetes_colonnes(j + 1, 1) = entetes[j];
    for (int r = 0; r < int(lignes.size()); ++r) {
        libelles_lignes[r + 1] = QString::number(r + 1);
        for (int j = 0; j < lignes[size_t(r)].size(); ++j) cellules_tableau(j + 1, r + 1) = lignes[size_t(r)][j];
    }
    // These two settings direct Imprime_tableau to the file, so they must be in place before the
    // call.
    export_fichier_tableau = true;
    fichier_export_tableau = chemin;
    if (!Imprime_tableau(int(lignes.size()), int(entetes.size()))) {
        platform::MsgBox(QStringLiteral("Impossible d'écrire le fichier ") + chemin + QStringLiteral(" !"));
        return false;
    }
    return true;
}

}  // namespace supplementation
