#include "formula/reader/formula_reader.h"

#include <cmath>
#include <vector>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/formulation/versions.h"
#include "formula/supplementation/supplementation.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formula {
using foundation::Ecrit_journal;
namespace {

// A number as the base gives it: a number value as it is, a text (a decimal comma turned into a
// point) through Val.
double Val_texte(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: return v.toDouble();
        default: return platform::Val(Texte(v).replace(QLatin1Char(','), QLatin1Char('.')));
    }
}

// A Yes/No question; in the unattended mode nobody is there to answer, and the transfer goes on.
bool Oui(const QString& question) {
    if (foundation::configuration_site.TRANSFERT_AUTOMATIQUE) {
        Ecrit_journal(question + QStringLiteral(" (mode automatique : oui)"));
        return true;
    }
    if (lecture_sans_questions) {
        Ecrit_journal(question + QStringLiteral(" (lecture hors envoi : oui)"));
        return true;
    }
    return platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Oui;
}

void Avertit(const QString& texte) {
    Ecrit_journal(texte);
    if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE && !lecture_sans_questions)
        platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
}

QString Message_trop_de_lignes(int32_t numero) {
    return QStringLiteral("La formule ") + QString::number(numero) + QStringLiteral(" aurait plus de ") +
           QString::number(nb_max_lignes) + QStringLiteral(" lignes de composition, impossible de la transférer !");
}

// The statement of a formula's composition: a row per line, with the line's own columns; the
// formula and version are bound (the values of Composition), so the statement is the same for
// every formula of a send. The header comes apart (Entete), once a formula rather than
// repeated on each of its lines.
QString Requete_composition(const QString& ordre) {
    // The schema's outer joins on SY_GS are written as a LEFT JOIN, which Oracle reads the same. The
    // shares come as the base's own numbers: the same values as their texts, without a conversion
    // per row.
    return QStringLiteral(
               "select SY_GS.CODE_ADM as CodeAdmSyGS,SY_GS.DOSAGE_MIN as Mwq,"
               " GS.NM as NomGS, GS.NR as NumGS,ST_PFO_GS.GS_NR, ST_PFO_GS.AANDEEL as PourcentGS from ") +
           Table_orben(QStringLiteral("ST_PFO_GS")) + QStringLiteral(" ST_PFO_GS join ") +
           Table_orben(QStringLiteral("ST_PFO")) +
           QStringLiteral(" ST_PFO on ST_PFO_GS.SP_NR = ST_PFO.SP_NR and ST_PFO_GS.VE_NR = ST_PFO.VE_NR join ") +
           Table_orben(QStringLiteral("SP")) + QStringLiteral(" SP on SP.NR = ST_PFO.SP_NR join ") +
           Table_orben(QStringLiteral("GS")) + QStringLiteral(" GS on GS.NR = ST_PFO_GS.GS_NR_BASIS left join ") +
           Table_orben(QStringLiteral("SY_GS")) +
           QStringLiteral(" SY_GS on SY_GS.SY_NR = ST_PFO_GS.SY_NR and SY_GS.GS_NR = ST_PFO_GS.GS_NR_BASIS") +
           QStringLiteral(" where SP.NR = ? and ST_PFO.VE_NR = ? order by ST_PFO.SP_NR, ST_PFO.VE_NR,") +
           (ordre.isEmpty() ? QStringLiteral("ST_PFO_GS.AANDEEL DESC") : ordre);
}

platform::Resultat_ptr Composition(int32_t numero, int32_t version, const QString& ordre) {
    const QString requete = Requete_composition(ordre);
    const QVariantList valeurs{numero, version};
    if (foundation::mode_debogage) Ecrit_journal(platform::Requete_lisible(requete, valeurs));
    return Lit_formulation(requete, valeurs);
}

// A version's header, one row: the formula's and the version's own columns, the formula's French
// description (DescrSP) and the version's French reason (CodeRaison, LibelleRaison; RaisonFR is
// Null when the version has no reason with a French text, which then counts as no reason at all).
// Outer joins: a formula without a description or a reason keeps its header. The reasons are
// read in the connection user's own schema (bare names), as they always were.
platform::Resultat_ptr Entete(int32_t numero, int32_t version) {
    return Lit_formulation(
        QStringLiteral("select SP.CODE_ADM as CodeAdmSP,SP.CODE_CONT as CodeCont, SP.nr as NumSP, SP.NM as NomSP,"
                       " ST_PFO.VE_NR_TOON as ver, ST_PFO.SY_NR,ST_PFO.DT_VAN,ST_PFO.DT_PD,SP.COST_PD,SP.VKP,"
                       "SP.BATCHQ, ST_PFO.KOMM,ST_PFO.KOMM2, SP_TAAL.DESCR as DescrSP,"
                       " c.et_reason_nr as RaisonFR, c.descr as LibelleRaison, b.code as CodeRaison from ") +
            Table_orben(QStringLiteral("ST_PFO")) + QStringLiteral(" ST_PFO join ") +
            Table_orben(QStringLiteral("SP")) + QStringLiteral(" SP on SP.NR = ST_PFO.SP_NR left join ") +
            Table_orben(QStringLiteral("SP_TAAL")) +
            QStringLiteral(" SP_TAAL on SP_TAAL.SP_NR = SP.NR and SP_TAAL.TAAL_CODE = 'FR'"
                           " left join et_reason b on ST_PFO.ET_REASON_NR = b.nr"
                           " left join et_reason_taal c on ST_PFO.ET_REASON_NR = c.et_reason_nr and c.taal_code = 'FR'"
                           " where SP.NR = ? and ST_PFO.VE_NR = ?"),
        {numero, version});
}

// A column's position in a result set, looked up once for all its rows; -1 when it has none.
int Colonne(const platform::Resultat& r, const QString& nom) {
    for (int i = 0; i < r.Nb_champs(); ++i)
        if (r.Nom_champ(i).compare(nom, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The formula's administrative code: factory, management, compatibility and label codes.
void Decoupe_codes_formule(Type_formule& f, const QString& code_adm) {
    QString c = code_adm.trimmed();
    qsizetype v = c.indexOf(QLatin1Char(','));
    if (v < 0) {
        f.code_gestion = c;
        f.code_usine = c;
        return;
    }
    f.code_usine = c.left(v).trimmed();
    c = c.mid(v + 1).trimmed();
    v = c.indexOf(QLatin1Char(','));
    if (v < 0) {
        f.code_gestion = c;
        return;
    }
    f.code_gestion = c.left(v).trimmed();
    if (f.code_gestion.isEmpty()) f.code_gestion = f.code_usine;
    c = c.mid(v + 1).trimmed();
    v = c.indexOf(QLatin1Char(','));
    if (v < 0) {
        f.code_compatibilite = c;
        return;
    }
    f.code_compatibilite = c.left(v).trimmed();
    f.code_label = c.mid(v + 1).trimmed();
}

// A raw material's administrative code: factory, management, third and fourth codes. A leading
// comma is dropped unless `garde_virgule` (the codes of an added supplementation component). Cut
// as views of the text: only the codes kept are copied, once a line.
void Decoupe_codes_mp(Type_ligne_mp& l, const QString& codes, bool garde_virgule = false) {
    QStringView c = QStringView(codes).trimmed();
    if (!garde_virgule && c.startsWith(QLatin1Char(','))) c = c.sliced(1);
    l.code_mp_3.clear();
    l.code_mp_4.clear();
    qsizetype v = c.indexOf(QLatin1Char(','));
    if (v < 0) {
        l.code_gestion_mp = c.size() == codes.size() ? codes : c.toString();
        l.code_usine_mp = l.code_gestion_mp;
        return;
    }
    l.code_usine_mp = c.left(v).trimmed().toString();
    c = c.sliced(v + 1).trimmed();
    v = c.indexOf(QLatin1Char(','));
    if (v < 0) {
        l.code_gestion_mp = c.toString();
        return;
    }
    l.code_gestion_mp = c.left(v).trimmed().toString();
    c = c.sliced(v + 1);  // not trimmed: a lone third code keeps its blanks
    v = c.indexOf(QLatin1Char(','));
    if (v < 0) {
        l.code_mp_3 = c.toString();
        return;
    }
    l.code_mp_3 = c.left(v).trimmed().toString();
    l.code_mp_4 = c.sliced(v + 1).trimmed().toString();
}

double Arrondi(double x, double facteur) { return std::floor(x * facteur + 0.5) / facteur; }

void Retire_ligne(Type_formule& f, int k) {
    for (int i = k; i < f.nb_lignes; ++i) f.lignes[size_t(i)] = f.lignes[size_t(i) + 1];
    f.lignes[size_t(f.nb_lignes)] = Type_ligne_mp{};
    --f.nb_lignes;
}

// The composition of each mineral: a formula in production when the code names one, else the raw
// material itself at 100 %.
std::vector<Type_formule> Composants_mineraux(int16_t nb_mineraux, const QStringList& codes, const QStringList& noms,
                                              const QStringList& formules) {
    std::vector<Type_formule> composants(size_t(std::max<int16_t>(nb_mineraux, 0)));
    for (int i = 1; i <= nb_mineraux; ++i) {
        Type_formule& m = composants[size_t(i) - 1];
        const QString variante = codes_mineraux_variant.value(i - 1);
        if (factories::usine.PF_DANS_SUPPL && variante.size() > 6) {
            const int32_t formule = int32_t(platform::Val(variante));
            int32_t v = Renvoie_version_en_production(formule);
            if (v != -1 && Lit_formule(formule, v, m) == lecture_reussie) {
                for (int k = 1; k <= m.nb_lignes; ++k)
                    m.lignes[size_t(k)].code_gestion_mp =
                        Renvoie_codes_admin_mp(QString::number(m.lignes[size_t(k)].numero_mp));
                continue;
            }
        }
        m = Type_formule{};
        Type_ligne_mp l;
        l.numero_mp = int32_t(platform::Val(codes.value(i - 1)));
        l.numero_mp_ligne = l.numero_mp;
        l.code_gestion_mp = codes.value(i - 1);
        l.code_usine_mp = formules.value(i - 1);
        l.nom_mp = noms.value(i - 1);
        l.pourcentage = 100;
        Ajoute_ligne(m, l);
    }
    return composants;
}

// The mineral lines, their duplicates by factory code merged, and the whole brought to 100 %.
bool Ajoute_mineraux(Type_formule& f, const std::vector<Type_formule>& composants, const QList<double>& pourcentages,
                     bool doublons_mineraux, int16_t& nb_lignes_mineraux) {
    const int premiere_minerale = f.nb_lignes + 1;
    for (size_t m = 0; m < composants.size(); ++m) {
        const Type_formule& c = composants[m];
        for (int k = 1; k <= c.nb_lignes; ++k) {
            const Type_ligne_mp& source = c.lignes[size_t(k)];
            Type_ligne_mp l;
            l.numero_mp = source.numero_mp;
            l.numero_mp_ligne = source.numero_mp_ligne;
            l.nom_mp = source.nom_mp;
            l.code_usine_mp = source.code_usine_mp;
            l.code_gestion_mp = source.code_gestion_mp;
            l.pourcentage = source.pourcentage * pourcentages.value(qsizetype(m)) / 100;
            l.quantite_batch = f.taille_batch * l.pourcentage / 100;
            if (!Ajoute_ligne(f, l)) return false;
            ++nb_lignes_mineraux;
        }
    }
    Ecrit_journal(QStringLiteral("Controle doublons en cours..."));
    for (int j = doublons_mineraux ? premiere_minerale : 1; j < f.nb_lignes; ++j) {
        int k = j + 1;
        while (k <= f.nb_lignes) {
            if (f.lignes[size_t(k)].code_usine_mp == f.lignes[size_t(j)].code_usine_mp) {
                Ecrit_journal(QStringLiteral("Doublon de ") + f.lignes[size_t(j)].nom_mp + QStringLiteral(" ..."));
                f.lignes[size_t(j)].pourcentage += f.lignes[size_t(k)].pourcentage;
                Retire_ligne(f, k);
                if (doublons_mineraux) --nb_lignes_mineraux;
            } else {
                ++k;
            }
        }
    }
    double somme = 0;
    for (int i = 1; i <= f.nb_lignes; ++i) somme += f.lignes[size_t(i)].pourcentage;
    if (somme != 0)
        for (int i = 1; i <= f.nb_lignes; ++i) f.lignes[size_t(i)].pourcentage *= 100 / somme;
    return true;
}

void Lit_nutriments(Type_formule& f, int32_t numero, int32_t version) {
    Ecrit_journal(QStringLiteral("Avant lecture des nutriments ..."));
    f.nb_nutriments = 0;
    // During a send the names come from the nutrient table read once for it (the same nutrients in
    // every formula): the rows then carry only their number and value, and a number without its
    // nutrient is left out as the join leaves it out.
    const Noms_par_numero* noms = Noms_nutriments_gardes();
    const QString requete = QStringLiteral("select ") + (noms ? QString() : QStringLiteral("NU.NM as NomNut, ")) +
                            QStringLiteral("ST_PFO_NU.NU_NR as CodeNut,ST_PFO_NU.AANDEEL as PourcentNut  from ") +
                            (noms ? QString() : Table_orben(QStringLiteral("NU")) + QStringLiteral(" NU, ")) +
                            Table_orben(QStringLiteral("ST_PFO_NU")) + QStringLiteral(" ST_PFO_NU, ") +
                            Table_orben(QStringLiteral("ST_PFO")) + QStringLiteral(" ST_PFO, ") +
                            Table_orben(QStringLiteral("SP")) +
                            QStringLiteral(
                                " SP where ST_PFO_NU.SP_NR = ST_PFO.SP_NR and ST_PFO_NU.VE_NR = ST_PFO.VE_NR"
                                " and SP.NR = ST_PFO.SP_NR and SP.NR = ? and ST_PFO.VE_NR = ?") +
                            (noms ? QString() : QStringLiteral(" and NU.NR = ST_PFO_NU.NU_NR")) +
                            QStringLiteral(" order by ST_PFO_NU.NU_NR");
    if (auto r = Lit_formulation(requete, {numero, version})) {
        const int c_code = Colonne(*r, QStringLiteral("CodeNut")),
                  c_valeur = Colonne(*r, QStringLiteral("PourcentNut")),
                  c_nom = noms ? -1 : Colonne(*r, QStringLiteral("NomNut"));
        for (; !r->Fin() && f.nb_nutriments < nb_max_nutriments; r->Suivant()) {
            const double code = Val_texte(r->Valeur(c_code));
            QString nom;
            if (noms) {
                // The table's numbers are whole: another one has no nutrient.
                const auto trouve =
                    std::fabs(code) < 1e18 && code == std::floor(code) ? noms->find(qint64(code)) : noms->end();
                if (trouve == noms->end()) continue;
                nom = trouve->second.trimmed();
            } else {
                nom = Texte(r->Valeur(c_nom)).trimmed();
            }
            const double valeur = Val_texte(r->Valeur(c_valeur));
            if (code == 0 || nom == QStringLiteral("[VOLUME]") || valeur >= 1e9) continue;
            Ajoute_nutriment(f, {int32_t(code), nom, valeur});
        }
    }
    Ecrit_journal(QStringLiteral("Nutriments lus..."));
}

// Rounds every line to the factory's decimals; a gap below 0.1 goes to the largest line.
void Arrondit(Type_formule& f) {
    const int decimales = factories::usine.NB_DECIMALES_USINE;
    Ecrit_journal(QStringLiteral("On arrondit les pourcentages de MP à ") + QString::number(decimales) +
                  QStringLiteral(" décimales..."));
    const double facteur = decimales == 1 ? 10 : decimales == 2 ? 100 : 1000;
    int plus_grande = 0;
    double max = 0;
    for (int i = 1; i <= f.nb_lignes; ++i)
        if (f.lignes[size_t(i)].pourcentage > max) {
            max = f.lignes[size_t(i)].pourcentage;
            plus_grande = i;
        }
    double somme = 0;
    for (int i = 1; i <= f.nb_lignes; ++i) {
        Type_ligne_mp& l = f.lignes[size_t(i)];
        l.pourcentage = Arrondi(l.pourcentage, facteur);
        somme += l.pourcentage;
    }
    // The sum of rounded shares carries binary noise: the gap is taken to the millionth.
    const double ecart = std::round((100 - somme) * 1e6) / 1e6;
    if (ecart != 0 && std::fabs(ecart) < 0.1 && plus_grande != 0) {
        Type_ligne_mp& l = f.lignes[size_t(plus_grande)];
        l.pourcentage = Arrondi(l.pourcentage + ecart, facteur);
        l.quantite_batch = l.pourcentage * f.taille_batch / 100;
    }
    Ecrit_journal(QStringLiteral("Arrondi exécuté..."));
}

void Recalcule_quantite(const Type_formule& f, Type_ligne_mp& l) {
    l.quantite_batch = l.pourcentage * f.taille_batch / 100;
}

// The supplemented formula's name and codes, stored with it for the manufacturing site; the base
// formula's stay when it has no row.
void Identite_supplementee(Type_formule& f, const QString& code) {
    auto r = Lit_formulation(
        QStringLiteral("Select * from ") + factories::table_form_suppl +
            QStringLiteral(" where CODE_USINE = ? and CODE_ORBEN_BASE = ? and CODE_SUPPLEMENTATION = ?"),
        {Site_lie(Site_fabrication()), QString::number(f.numero), foundation::Texte_lie(code)});
    if (!r || r->Fin()) return;
    f.nom = Texte(r->Valeur(QStringLiteral("Nom_formule_supplementee")))
                .replace(QStringLiteral("``"), QStringLiteral("'"))
                .replace(QLatin1Char('`'), QLatin1Char('\''));
    f.code_gestion = Texte(r->Valeur(QStringLiteral("Code_gescom")));
    f.code_usine = Texte(r->Valeur(QStringLiteral("Code_formule_usine")));
    f.code_usine_base = Texte(r->Valeur(QStringLiteral("Code_usine_base")));
    r->Ferme();
}

// The base lines whose share is at least the threshold, the threshold lowered by `pas` until one
// is; empty when no base line has a share above 0.
std::vector<int> Lignes_au_dessus(const Type_formule& f, int nb_base, double seuil, double pas) {
    std::vector<int> lignes;
    bool positive = false;
    for (int i = 1; i <= nb_base; ++i) positive = positive || f.lignes[size_t(i)].pourcentage > 0;
    if (!positive) return lignes;
    for (;; seuil -= pas) {
        for (int i = 1; i <= nb_base; ++i)
            if (f.lignes[size_t(i)].pourcentage >= seuil) lignes.push_back(i);
        if (!lignes.empty()) return lignes;
    }
}

// The supplementation's share taken off the base lines by the factory's calculation mode; in mode 2
// the share each line gave is recorded for the labels.
void Deduit_supplementation(Type_formule& f, int nb_base, double s, const QString& code) {
    const auto& usine = factories::usine;
    const QString table = foundation::tables_maker::deduction;
    const QVariant site = Site_lie();
    const QString base = QString::number(f.numero);
    // The shares an earlier reading recorded, whatever they were (a failure is journaled).
    static_cast<void>(Execute_formulation(
        QStringLiteral("Delete from ") + table +
            QStringLiteral(" where Code_usine = ? and Code_orben_base = ? and Code_supplementation = ?"),
        {site, base, foundation::Texte_lie(code)}));
    if (s >= 10 || usine.MODE_CALCUL_SUPPL == 1) {
        for (int i = 1; i <= nb_base; ++i) {
            Type_ligne_mp& l = f.lignes[size_t(i)];
            l.pourcentage -= s * l.pourcentage / 100;
            Recalcule_quantite(f, l);
        }
        return;
    }
    if (usine.MODE_CALCUL_SUPPL != 2) return;  // mode 0: the formula goes out above 100 %
    const std::vector<int> lignes = Lignes_au_dessus(f, nb_base, usine.POURCENTAGE_INCORPORATION, 5);
    double t = 0;
    for (int i : lignes) t += f.lignes[size_t(i)].pourcentage;
    for (int i : lignes) {
        Type_ligne_mp& l = f.lignes[size_t(i)];
        const double part = s * l.pourcentage / t;
        // Every value bound: a raw-material name with an apostrophe keeps its row.
        if (Execute_formulation(
                QStringLiteral("insert into ") + table +
                    QStringLiteral("(Code_usine,Code_orben_base,Code_supplementation,Code_mp,Nom_mp,Pourcentage_mp) "
                                   "values(?,?,?,?,?,?)"),
                {site, base, foundation::Texte_lie(code), QString::number(l.numero_mp), foundation::Texte_lie(l.nom_mp),
                 part})
                .value_or(0) != 1)
            Ecrit_journal(QStringLiteral("Part de la supplémentation ") + code +
                          QStringLiteral(" non enregistrée pour ") + l.nom_mp);
        l.pourcentage -= part;
        Recalcule_quantite(f, l);
    }
}

// Medicated supplementations: the formula's rinse substitution, or raw material "1208" at site 20.
bool Rincage_ou_1208(Type_formule& f, int nb_base) {
    QString r, r2;
    double q = 0;
    if (Renvoie_rincage_formule(QString::number(f.numero), r, r2, q)) {
        for (int i = 1; i <= f.nb_lignes; ++i) {
            Type_ligne_mp& trouvee = f.lignes[size_t(i)];
            if (trouvee.code_usine_mp != r) continue;
            Type_ligne_mp l;
            l.pourcentage = q;
            l.code_usine_mp = r2;
            l.numero_mp = int32_t(platform::Val(Renvoie_mp_par_code_usine(r2)));
            l.numero_mp_ligne = l.numero_mp;
            l.nom_mp = Renvoie_description_mp(l.numero_mp);
            Recalcule_quantite(f, l);
            if (!Ajoute_ligne(f, l)) return false;
            f.lignes[size_t(i)].pourcentage -= q;
            Recalcule_quantite(f, f.lignes[size_t(i)]);
            break;
        }
        return true;
    }
    if (qlonglong(platform::Val(factories::usine.CODE_USINE_ORBEN)) != 20) return true;
    for (int i = 1; i <= nb_base; ++i)
        if (f.lignes[size_t(i)].code_usine_mp == QStringLiteral("1208")) return true;
    const std::vector<int> lignes = Lignes_au_dessus(f, nb_base, 5, 1);
    double somme = 0;
    for (int i : lignes) somme += f.lignes[size_t(i)].pourcentage;
    for (int i : lignes) {
        Type_ligne_mp& l = f.lignes[size_t(i)];
        l.pourcentage -= 4 * l.pourcentage / somme;
        Recalcule_quantite(f, l);
    }
    Type_ligne_mp l;
    l.pourcentage = 4;
    l.code_usine_mp = QStringLiteral("1208");
    l.numero_mp = 20;
    l.numero_mp_ligne = 20;
    l.nom_mp = Renvoie_description_mp(20);
    Recalcule_quantite(f, l);
    return Ajoute_ligne(f, l);
}

// The supplementation's components added to the base, its share deducted, the medicated rules, one
// line per raw material and, but in mode 0, the total closed on the largest line. False when the
// lines would overflow the record.
bool Supplemente(Type_formule& f, const QString& code) {
    const auto& usine = factories::usine;
    int n = 0;
    Composition_supplementation composition;
    bool medicamenteuse = false;
    QString site;
    Lit_composition_supplementation(code, n, composition, medicamenteuse, usine.PF_DANS_SUPPL, site);
    if (n == 0) return true;
    const int nb_base = f.nb_lignes;
    double s = 0;
    for (int k = 0; k < n; ++k) {
        const QString c = composition.codes.value(k);
        Type_ligne_mp l;
        l.numero_mp = int32_t(platform::Val(c));
        l.numero_mp_ligne = l.numero_mp;
        l.nom_mp = composition.noms.value(k);
        if (usine.ENVOI_CODES_MATIERES_USINE) l.code_usine_mp = c;
        if (usine.ENVOI_CODES_MATIERES_GESTION) l.code_gestion_mp = c;
        if (l.code_usine_mp.isEmpty() || l.code_gestion_mp.isEmpty())
            Decoupe_codes_mp(l, Renvoie_codes_admin_mp(c), true);
        l.pourcentage = composition.pourcentages.value(k);
        Recalcule_quantite(f, l);
        s += l.pourcentage;
        if (!Ajoute_ligne(f, l)) return false;
    }
    Deduit_supplementation(f, nb_base, s, code);
    if (Est_supplementation_medicamenteuse(code) && !Rincage_ou_1208(f, nb_base)) return false;
    // A line absorbs at most one later line of the same raw material.
    for (int i = 1; i < f.nb_lignes; ++i)
        for (int j = i + 1; j <= f.nb_lignes; ++j)
            if (f.lignes[size_t(j)].numero_mp == f.lignes[size_t(i)].numero_mp) {
                f.lignes[size_t(i)].pourcentage += f.lignes[size_t(j)].pourcentage;
                Retire_ligne(f, j);
                break;
            }
    if (usine.MODE_CALCUL_SUPPL != 0) {
        double somme = 0;
        int plus_grande = 0;
        for (int i = 1; i <= f.nb_lignes; ++i) {
            somme += f.lignes[size_t(i)].pourcentage;
            if (plus_grande == 0 || f.lignes[size_t(i)].pourcentage > f.lignes[size_t(plus_grande)].pourcentage)
                plus_grande = i;
        }
        if (plus_grande != 0 && somme != 100) f.lignes[size_t(plus_grande)].pourcentage += 100 - somme;
    }
    return true;
}

QString Designation(const Type_formule& f, const QString& code_supplementation) {
    QString t = QStringLiteral("ATTENTION, la formule ") + f.nom + QStringLiteral(" (") + QString::number(f.numero) +
                QStringLiteral(")");
    if (!code_supplementation.isEmpty()) t += QStringLiteral(" supplémentée de ") + code_supplementation;
    return t;
}

}  // namespace

QString Chemin_rje_err() { return platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("RJE.ERR"); }

int16_t Controle_validite_formule(const Type_formule& formule, const QString& code_supplementation) {
    QString debut = QStringLiteral("La formule ") + QString::number(formule.numero) + QStringLiteral("-") +
                    QString::number(formule.indice_version) + QStringLiteral(" (") + formule.nom + QStringLiteral(")");
    if (!code_supplementation.isEmpty()) debut += QStringLiteral(" supplémentée de ") + code_supplementation;
    QStringList lignes;
    int16_t resultat = 0;
    if (std::floor(formule.total * 1000 + 0.5) != 100000) {
        lignes << debut + QStringLiteral(" n'est pas à 100% !");
        resultat = 1;
    }
    for (int i = 1; i <= formule.nb_lignes; ++i) {
        const Type_ligne_mp& l = formule.lignes[size_t(i)];
        if (l.code_gestion_mp.isEmpty() && l.code_usine_mp.isEmpty()) {
            lignes << debut + QStringLiteral(" n'a pas les codes de toutes ses MP renseignés !");
            if (resultat == 0) resultat = 2;
            break;
        }
    }
    if (!lignes.isEmpty() && !platform::Ajoute_lignes_windows(Chemin_rje_err(), lignes))
        Ecrit_journal(QStringLiteral("Impossible d'écrire dans ") + Chemin_rje_err());
    return resultat;
}

int16_t Lit_formule(int32_t numero, int32_t& version, Type_formule& formule, const QString& ordre, bool controle,
                    const QString& code_supplementation) {
    bool affichee = false;
    int16_t nb_lignes_mineraux = 0;
    return Lit_formule(numero, version, formule, ordre, controle, code_supplementation, affichee, 0, {}, {}, {}, {},
                       false, nb_lignes_mineraux);
}

int16_t Lit_formule(int32_t numero, int32_t& version, Type_formule& formule, const QString& ordre, bool controle,
                    const QString& code_supplementation, bool& version_affichee, int16_t nb_mineraux,
                    const QStringList& codes_mineraux, const QStringList& noms_mineraux,
                    const QList<double>& pourcentages_mineraux, const QStringList& formules_mineraux,
                    bool doublons_mineraux, int16_t& nb_lignes_mineraux) {
    const auto& usine = factories::usine;
    Type_formule& f = formule;
    nb_lignes_mineraux = 0;
    const std::vector<Type_formule> composants =
        Composants_mineraux(nb_mineraux, codes_mineraux, noms_mineraux, formules_mineraux);

    // The version: internal first, else the highest internal version of that displayed number.
    Ecrit_journal(QStringLiteral("Avant de lire la formule ") + QString::number(numero) + QStringLiteral(" version ") +
                  QString::number(version));
    platform::Resultat_ptr r;
    if (!version_affichee) {
        r = Composition(numero, version, ordre);
        if (!r || r->Fin()) version_affichee = true;
    }
    if (version_affichee) {
        auto max = Lit_formulation(QStringLiteral("Select MAX(VE_NR) from ") + Table_orben(QStringLiteral("ST_PFO")) +
                                   QStringLiteral(" where SP_NR = ") + QString::number(numero) +
                                   QStringLiteral(" and VE_NR_TOON = ") + QString::number(version));
        if (!max || max->Fin() || Texte(max->Valeur(0)).isEmpty()) return formule_introuvable;
        version = int32_t(Val_texte(max->Valeur(0)));
        r = Composition(numero, version, ordre);
        if (!r) return formule_introuvable;
    }
    if (r->Fin()) return formule_introuvable;

    // The header, once the composition says the version exists.
    Ecrit_journal(QStringLiteral("Lecture en cours ..."));
    const platform::Resultat_ptr e = Entete(numero, version);
    if (!e || e->Fin()) return formule_introuvable;
    const QString num_sp = Texte(e->Valeur(QStringLiteral("NumSP")));
    f.numero = int32_t(Val_texte(num_sp));
    // A formula numbered 0 has no description (it has no composition either: see below).
    f.nom = f.numero == 0 ? QString() : Texte(e->Valeur(QStringLiteral("DescrSP"))).trimmed();
    f.nom_court = Texte(e->Valeur(QStringLiteral("NomSP"))).trimmed();
    if (f.nom.isEmpty()) f.nom = f.nom_court;
    f.systeme = QString::number(qint64(Val_texte(e->Valeur(QStringLiteral("SY_NR")))));
    const int toon = int(Val_texte(e->Valeur(QStringLiteral("ver"))));
    f.indice_version = int16_t(f.systeme == QStringLiteral("29")   ? 200 + toon % 100
                               : f.systeme == QStringLiteral("26") ? 100 + toon % 100
                                                                   : toon);
    Ecrit_journal(QStringLiteral("Version : ") + QString::number(f.indice_version));
    f.version_interne = version;
    f.date_validation = Date(e->Valeur(QStringLiteral("DT_VAN"))).value_or(Date_absente());
    f.date_production = Date(e->Valeur(QStringLiteral("DT_PD"))).value_or(Date_absente());
    const bool raison = !e->Valeur(QStringLiteral("RaisonFR")).isNull();
    f.libelle_raison = raison ? Texte(e->Valeur(QStringLiteral("LibelleRaison"))) : QString();
    f.code_raison = raison ? Texte(e->Valeur(QStringLiteral("CodeRaison"))) : QString();
    f.commentaire = Commentaire_sur_une_ligne(Texte(e->Valeur(QStringLiteral("KOMM"))));
    f.commentaire_2 = Commentaire_sur_une_ligne(Texte(e->Valeur(QStringLiteral("KOMM2"))));
    f.code_gestion.clear();
    f.code_usine.clear();
    f.code_compatibilite.clear();
    f.code_label.clear();
    if (usine.COMPATIBILITE_DANS_TABLE) f.code_compatibilite = Texte(e->Valeur(QStringLiteral("CodeCont"))).trimmed();
    if (usine.CODE_ADMIN_DANS_TABLE)
        f.code_usine = Renvoie_code_usine_formule(num_sp);
    else
        Decoupe_codes_formule(f, Texte(e->Valeur(QStringLiteral("CodeAdmSP"))));
    Ecrit_journal(QStringLiteral("Code administratif découpé : "));
    if (usine.ENVOI_CODES_FORM_USINE) f.code_usine = num_sp;
    if (usine.ENVOI_CODES_FORM_GESTION) f.code_gestion = num_sp;
    f.prix_revient = Val_texte(e->Valeur(QStringLiteral("COST_PD")));
    f.prix_vente = Val_texte(e->Valeur(QStringLiteral("VKP")));
    const double batch = Val_texte(e->Valeur(QStringLiteral("BATCHQ")));
    f.taille_batch = int16_t(batch > 32000 ? 5000 : std::lround(batch));
    Ecrit_journal(QStringLiteral("Avant lecture de la composition..."));

    // The composition, until the total passes 100 %.
    const int c_part = Colonne(*r, QStringLiteral("PourcentGS")), c_numero = Colonne(*r, QStringLiteral("NumGS")),
              c_numero_ligne = Colonne(*r, QStringLiteral("GS_NR")), c_nom = Colonne(*r, QStringLiteral("NomGS")),
              c_dosage = Colonne(*r, QStringLiteral("Mwq")), c_codes = Colonne(*r, QStringLiteral("CodeAdmSyGS"));
    f.total = 0;
    f.nb_lignes = 0;
    for (; !r->Fin() && f.total <= 100; r->Suivant()) {
        const double p = Arrondi(Val_texte(r->Valeur(c_part)), 10000);
        if (p == 0) continue;
        Type_ligne_mp l;
        const QString num_gs = Texte(r->Valeur(c_numero));
        l.numero_mp = int32_t(Val_texte(num_gs));
        l.numero_mp_ligne = int32_t(Val_texte(r->Valeur(c_numero_ligne)));
        l.nom_mp = Texte(r->Valeur(c_nom));
        l.pourcentage = p;
        l.quantite_batch = p * f.taille_batch / 100;
        l.dosage_min = f.taille_batch == 0 ? 0 : Val_texte(r->Valeur(c_dosage)) / f.taille_batch;
        Decoupe_codes_mp(l, Texte(r->Valeur(c_codes)));
        if (usine.ENVOI_CODES_MATIERES_USINE) l.code_usine_mp = num_gs;
        if (usine.ENVOI_CODES_MATIERES_GESTION) l.code_gestion_mp = num_gs;
        if (!Ajoute_ligne(f, l)) {
            Avertit(Message_trop_de_lignes(f.numero));
            return formule_trop_grande;
        }
        f.total += p;
    }
    Ecrit_journal(QStringLiteral("Composition lue : ") + QString::number(f.nb_lignes) + QStringLiteral(" matières..."));

    // A supplemented formula: its own identity, then the supplementation's components. A factory
    // whose formulas do not come from the formulation system has no supplementation table.
    f.code_supplementation.clear();
    f.code_usine_base.clear();
    QString supplementation;
    if (!code_supplementation.isEmpty() && !Supplementations_actives())
        Ecrit_journal(QStringLiteral("Supplémentation ") + code_supplementation +
                      QStringLiteral(" sans objet pour une usine hors formulation : la formule ") +
                      QString::number(f.numero) + QStringLiteral(" est lue sans supplémentation"));
    else if (!code_supplementation.isEmpty()) {
        supplementation = code_supplementation;
        f.code_supplementation = supplementation;
        Identite_supplementee(f, supplementation);
        if (!Supplemente(f, supplementation)) {
            Avertit(Message_trop_de_lignes(f.numero));
            return formule_trop_grande;
        }
    }

    if (nb_mineraux > 0 &&
        !Ajoute_mineraux(f, composants, pourcentages_mineraux, doublons_mineraux, nb_lignes_mineraux)) {
        Avertit(Message_trop_de_lignes(f.numero));
        return formule_trop_grande;
    }

    Lit_nutriments(f, f.numero, version);

    if (f.numero == 0) {
        const QString texte = QStringLiteral("Attention, la formule ") + QString::number(numero) +
                              QStringLiteral(
                                  " n'a pas de composition renseignée, Impossible de la transférer "
                                  "en l'état !");
        Avertit(texte);
        return formule_sans_composition;
    }

    // Questions and checks: the first No ends the reading.
    if (f.code_label == QStringLiteral("L") &&
        !Oui(QStringLiteral("Attention, la formule ") + QString::number(numero) +
             QStringLiteral(" est un aliment LABEL, voulez-vous vraiment l'envoyer ?")))
        return refus_question;
    const bool verlaix = usine.FORMAT_FICHIER_FORM_DEST_USINE == QStringLiteral("VERLAIX");
    if (controle) {
        Ecrit_journal(QStringLiteral("Avant contrôle de validité ..."));
        const int16_t validite = Controle_validite_formule(f, supplementation);
        Ecrit_journal(QStringLiteral("Le contrôle de validité indique ") + QString::number(validite));
        if (validite == 1 && (usine.MODE_CALCUL_SUPPL != 0 || supplementation.isEmpty()) &&
            !Oui(Designation(f, supplementation) + QStringLiteral(" n'est pas à 100% (") +
                 platform::Format(QVariant(f.total)) + QStringLiteral("), on l'extrait quand même ?")))
            return refus_total;
        if (validite == 2 && !verlaix &&
            !Oui(Designation(f, supplementation) +
                 QStringLiteral(" a des MP dont les codes ne sont pas renseignés, on l'extrait quand même ?")))
            return refus_codes;
    }
    Ecrit_journal(QStringLiteral("Contrôle des codes gestion et usine..."));
    if (transfert_en_cours) {
        if (f.code_gestion.isEmpty() && !verlaix && !usine.CODE_ADMIN_DANS_TABLE &&
            !Oui(QStringLiteral("ATTENTION, la formule ") + QString::number(f.numero) +
                 QStringLiteral(" n'a pas de code gestion, voulez-vous vraiment continuer ?")))
            return refus_question;
        if (f.nom.trimmed().isEmpty() &&
            !Oui(QStringLiteral("ATTENTION, la formule ") + QString::number(f.numero) +
                 QStringLiteral(" n'a pas de description, voulez-vous vraiment continuer ?")))
            return refus_question;
    }
    Arrondit(f);
    return lecture_reussie;
}

}  // namespace formula
