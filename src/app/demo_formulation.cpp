/*
 * Builds a demonstration formulation database from a seed and a scale, then adds demonstration
 * rows to the tables it shares with the program. Generateur writes the reference rows first, then
 * formulas whose versions, compositions, analyses and labels refer to them by numbers computed
 * with the same formulas in several methods. All random draws come from one generator, so adding,
 * removing or moving a draw changes whatever is drawn after it. Cree_formulation_demo fills a
 * temporary file inside one transaction and renames it at the end. Cree_tables_partagees_demo
 * works on a base already present at its path: it copies it for the group, then fills the
 * supplementation and label scale tables of the original.
 */
#include "app/demo_formulation.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <cmath>

#include "app/demo_labels.h"
#include "app/demo_supplementation.h"
#include "formula/formulation/formulation_schema.h"
#include "foundation/databases/maker_tables.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"

namespace app {
namespace {

// The position in this list decides a material's number (1001 + index), its code and the form of
// its administrative codes, so a name inserted in the middle renumbers the ones after it.
// Analyses_matieres chooses its values by the beginning of these names.
const QStringList noms_matieres = {"BLE TENDRE",
                                   "ORGE",
                                   "MAIS",
                                   "TRITICALE",
                                   "AVOINE",
                                   "SON DE BLE",
                                   "REMOULAGE",
                                   "TOURTEAU DE SOJA 48",
                                   "TOURTEAU DE COLZA",
                                   "TOURTEAU DE TOURNESOL",
                                   "POIS",
                                   "FEVEROLE",
                                   "PULPE DE BETTERAVE",
                                   "MELASSE DE CANNE",
                                   "HUILE DE COLZA",
                                   "GRAISSE ANIMALE",
                                   "CARBONATE DE CALCIUM",
                                   "PHOSPHATE BICALCIQUE",
                                   "SEL",
                                   "BICARBONATE DE SODIUM",
                                   "L-LYSINE HCL",
                                   "DL-METHIONINE",
                                   "L-THREONINE",
                                   "L-TRYPTOPHANE",
                                   "PREMIX TRUIE",
                                   "PREMIX PORCELET",
                                   "PREMIX VOLAILLE",
                                   "PREMIX BOVIN",
                                   "OXYDE DE MAGNESIUM",
                                   "DRECHES DE BLE",
                                   "GLUTEN FEED",
                                   "CORN GLUTEN MEAL",
                                   "LUZERNE DESHYDRATEE",
                                   "ECORCES DE SOJA",
                                   "LACTOSERUM",
                                   "FARINE BASSE",
                                   "MAIS GRAIN HUMIDE",
                                   "ORGE DE BRASSERIE",
                                   "LIN EXTRUDE",
                                   "UREE"};

// The first five names must stay in this order: Analyses_matieres writes dry matter, protein, fat,
// fibre and ash to nutrients 1 to 5 by position.
const QStringList noms_nutriments = {"MATIERE SECHE",
                                     "PROTEINE BRUTE",
                                     "MATIERE GRASSE",
                                     "CELLULOSE BRUTE",
                                     "CENDRES BRUTES",
                                     "AMIDON",
                                     "SUCRES",
                                     "CALCIUM",
                                     "PHOSPHORE TOTAL",
                                     "PHOSPHORE DIGESTIBLE",
                                     "SODIUM",
                                     "CHLORE",
                                     "POTASSIUM",
                                     "MAGNESIUM",
                                     "LYSINE",
                                     "METHIONINE",
                                     "METH+CYST",
                                     "THREONINE",
                                     "TRYPTOPHANE",
                                     "VALINE",
                                     "ISOLEUCINE",
                                     "ENERGIE NETTE PORC",
                                     "ENERGIE METAB VOLAILLE",
                                     "UFL",
                                     "UFV",
                                     "PDIN",
                                     "PDIE",
                                     "CUIVRE",
                                     "ZINC",
                                     "FER",
                                     "MANGANESE",
                                     "IODE",
                                     "SELENIUM",
                                     "VITAMINE A",
                                     "VITAMINE D3",
                                     "VITAMINE E",
                                     "VITAMINE B1",
                                     "BIOTINE",
                                     "PHYTASE",
                                     "CHOLINE"};

// nom goes into the formula's French description and court into its short name, so formula 12 of
// TRUIE GESTANTE is named TG-12.
struct Aliment {
    const char* nom;
    const char* court;
};
// The first 13 entries are the pig and poultry feeds that Site_ajoute picks with k % 13. A feed
// inserted among them, or a new order, changes what the added site makes.
const Aliment aliments[] = {
    {"TRUIE GESTANTE", "TG"},      {"TRUIE ALLAITANTE", "TA"},     {"PORCELET 1ER AGE", "P1"},
    {"PORCELET 2EME AGE", "P2"},   {"PORC CROISSANCE", "PC"},      {"PORC FINITION", "PF"},
    {"POULET DEMARRAGE", "PD"},    {"POULET CROISSANCE", "PCR"},   {"POULET FINITION", "PFI"},
    {"PONDEUSE PHASE 1", "PO1"},   {"PONDEUSE PHASE 2", "PO2"},    {"DINDE DEMARRAGE", "DD"},
    {"DINDE FINITION", "DF"},      {"CANARD PRET A GAVER", "CG"},  {"VACHE LAITIERE 18", "VL18"},
    {"VACHE LAITIERE 22", "VL22"}, {"VEAU ELEVAGE", "VE"},         {"TAURILLON FINITION", "TF"},
    {"BREBIS LACTATION", "BL"},    {"AGNEAU ENGRAISSEMENT", "AE"}, {"LAPIN ENGRAISSEMENT", "LE"},
    {"CHEVAL ENTRETIEN", "CE"},    {"CHEVRE LAITIERE", "CL"},      {"PINTADE CROISSANCE", "PI"},
    {"CAILLE PONTE", "CP"}};
// Site_ajoute uses indexes 1 to 3 only, so the order matters here too.
const char* presentations[] = {"FARINE", "GRANULE 3MM", "GRANULE 4MM", "MIETTES", "GRANULE 2.5MM", "CUBE"};

struct Raison {
    int nr;
    const char* code;
    const char* libelle;  // nullptr: no French description
};
// Numbers run from 1 to 5 without a gap because Formule draws a version's reason with Entre(1, 5)
// and stores that number directly.
const Raison raisons[] = {{1, "PRIX", "Variation des prix des matières premières"},
                          {2, "NUTR", "Ajustement nutritionnel"},
                          {3, "REGL", "Evolution réglementaire"},
                          {4, "QUAL", "Qualité des matières premières"},
                          {5, "ESSAI", nullptr}};

// Year first and zero-padded, so dates stored as text sort in chronological order.
QString Date_iso(const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Writes the whole demonstration content through one connection. It neither opens nor commits a
// transaction: the caller does both around Remplit.
class Generateur {
public:
    Generateur(platform::Connexion& base, const Echelle_formulation& e, uint32_t graine)
        : base(base), e(e), hasard(graine) {}

    // The order is part of the result. Reference rows come before the formulas that use their
    // numbers, and the optional site draws its random values after the ordinary sites, so turning
    // it on leaves their data unchanged. Analyses_matieres draws nothing and can therefore stand
    // between the two without shifting the sequence.
    void Remplit() {
        Sites();
        Nutriments();
        Matieres();
        Raisons();
        Sequences();
        for (int i = 0; i < e.formules; ++i) Formule(i);
        for (const QString& site : e.sites)
            for (int k = 1; k <= e.formules_site; ++k) Formule_du_site(site, k);
        Site_ajoute();
        Analyses_matieres();
        // The added site's labels to send, after the rest so that nothing else changes.
        if (!e.site_ajoute.isEmpty())
            for (int k = 1; k <= e.formules_site; ++k) Formule_du_site(e.site_ajoute, k);
    }

private:
    // Both bounds are included: Entre(0, 20) asks for a value below 21 and so gives 0 to 20. b
    // must not be less than a, since the width is converted to an unsigned number.
    int Entre(int a, int b) { return a + int(hasard.bounded(uint32_t(b - a + 1))); }
    // The draw is 0 to 99, so Chance(30) is true for the 30 values 0 to 29.
    bool Chance(int pourcent) { return int(hasard.bounded(100u)) < pourcent; }
    // Inserts one row with bound values, one question mark for each. Table and column names cannot
    // be bound in SQL and go into the text, so they have to be constants of the code. The values
    // must follow the order and number of the columns.
    void Ligne(const char* table, const char* colonnes, const QVariantList& valeurs) {
        QStringList marques;
        for (int i = 0; i < valeurs.size(); ++i) marques << QStringLiteral("?");
        base.Execute_une_ligne(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QLatin1String(table), QLatin1String(colonnes), marques.join(QLatin1Char(','))),
                               valeurs);
    }

    // Site codes must be numeric text, because they become SY.NR through toInt, which gives 0 for
    // anything else. A site beyond the six names here is called SITE followed by its code.
    void Sites() {
        const QStringList noms = {"SAINT-MALO", "L'ISLE", "BREST", "VANNES", "LAVAL", "QUIMPER"};
        for (int i = 0; i < e.sites.size(); ++i) {
            const QString nom = noms.value(i, QStringLiteral("SITE ") + e.sites[i]);
            // Some sites carry a description, others only their name.
            Ligne("SY", "NR,NM,DESCR",
                  {e.sites[i].toInt(), nom, i % 2 == 0 ? QVariant(QStringLiteral("Usine de ") + nom) : QVariant()});
            // One press per site, numbered by the site's position from 1; Formule computes the
            // same number as i % n + 1.
            Ligne("PL", "NR,NM", {i + 1, nom + QStringLiteral(" - presse ") + QString::number(i + 1)});
        }
    }

    // The product sequences the formulas belong to (SP.SEQ), which the label documents of the
    // sales representatives follow.
    void Sequences() {
        // These four numbers are the ones the formulas take with 35 + i % 4 and 35 + k % 4;
        // widening one side requires widening the other.
        for (int seq = 35; seq <= 38; ++seq) Ligne("SP_SEQ", "SEQ", {seq});
    }

    void Nutriments() {
        for (int i = 0; i < e.nutriments; ++i) {
            // Past the 40 known names the number makes the name, so index 40 becomes NUTRIMENT 41
            // and the scale can ask for any count.
            const QString nom =
                i < noms_nutriments.size() ? noms_nutriments[i] : QStringLiteral("NUTRIMENT %1").arg(i + 1);
            // A nutrient's code is its number, as the outside feed system reads it.
            Ligne("NU", "NR,NM,CODE,SEQ,LA,QL", {i + 1, nom, QString::number(i + 1), i + 1, 1, 0});
            Ligne("NU_TAAL", "NR,TAAL_CODE,DESCR", {i + 1, QStringLiteral("FR"), nom.toLower()});
        }
    }

    void Matieres() {
        for (int i = 0; i < e.matieres; ++i) {
            // The same 1001 + i is computed again in Analyses_matieres, Site_ajoute and
            // Composition, and all four must agree.
            const int nr = 1001 + i;
            const QString base_nom = noms_matieres[i % noms_matieres.size()];
            // Counts how many times the list has been gone through, to keep names distinct. With
            // 40 names, i = 5 gives SON DE BLE, i = 45 gives SON DE BLE BIO and i = 85 gives SON
            // DE BLE LOT 2.
            const int serie = i / noms_matieres.size();
            const QString nom =
                serie == 0 ? base_nom
                           : base_nom + (serie == 1 ? QStringLiteral(" BIO") : QStringLiteral(" LOT %1").arg(serie));
            Ligne("GS", "NR,NM,CODE,DT_UPD,LA",
                  {nr, nom, QStringLiteral("MP%1").arg(nr), QStringLiteral("2026-01-05 00:00:00"), 1});
            if (!Chance(10))  // a few raw materials have no French description: their name stands
                Ligne("GS_TAAL", "GS_NR,TAAL_CODE,NM,DESCR",
                      {nr, QStringLiteral("FR"), nom, nom.left(1) + nom.mid(1).toLower()});
            for (const QString& site : e.sites) {
                // Administrative codes in the forms the sites use: factory code alone, factory and
                // management codes, or four fields.
                const QString usine = QStringLiteral("M%1%2").arg(site).arg(i + 1, 3, 10, QLatin1Char('0'));
                const QString gestion = QStringLiteral("G%1").arg(nr);
                // Over five successive materials, one has the factory code alone, three have two
                // codes and one has four fields. At site 22, i = 0 gives M22001, i = 1 gives
                // M22002,G1002 and i = 4 gives M22005,G1005,C3,C4.
                const int forme = i % 5;
                const QString code = forme == 0   ? usine
                                     : forme == 4 ? usine + QLatin1Char(',') + gestion + QStringLiteral(",C3,C4")
                                                  : usine + QLatin1Char(',') + gestion;
                Ligne("SY_GS", "SY_NR,GS_NR,CODE_ADM,DOSAGE_MIN", {site.toInt(), nr, code, double(Entre(0, 20))});
            }
        }
    }

    // The analyses of the raw materials (the formulation system's matrix 1), for the raw-material
    // file: dry matter, protein, fat, fibre and ash as a feed table gives them for the kind of
    // material. Drawn from the names alone, after everything else, so the rest of the base stays
    // as the seed makes it.
    void Analyses_matieres() {
        // The matrix row comes first, as the analysis rows below carry its number in MX_NR.
        Ligne("MX", "NR", {1});
        struct Profil {
            const char* debut;
            double valeurs[5];  // dry matter, protein, fat, fibre, ash (% of the feed)
        };
        // debut is compared with the beginning of the material's name. The search does not stop at
        // a match, so a later entry wins if two ever fit the same name; put a more specific prefix
        // after a general one.
        static const Profil profils[] = {
            {"TOURTEAU", {88.5, 38.0, 2.0, 9.0, 6.5}},  {"HUILE", {99.5, 0.0, 99.0, 0.0, 0.0}},
            {"GRAISSE", {99.0, 0.0, 98.0, 0.0, 0.0}},   {"CARBONATE", {99.5, 0.0, 0.0, 0.0, 96.0}},
            {"PHOSPHATE", {97.0, 0.0, 0.0, 0.0, 88.0}}, {"SEL", {99.5, 0.0, 0.0, 0.0, 98.0}},
            {"PREMIX", {95.0, 2.0, 1.0, 1.0, 60.0}},    {"L-", {98.5, 75.0, 0.5, 0.0, 0.5}},
            {"DL-", {99.0, 58.0, 0.0, 0.0, 0.5}},       {"POIS", {86.5, 20.5, 1.2, 5.2, 3.2}},
            {"FEVEROLE", {86.5, 25.5, 1.3, 7.8, 3.4}},  {"LUZERNE", {90.0, 17.0, 2.5, 25.0, 10.5}},
        };
        // Values kept by the materials that no prefix matches.
        static const double cereale[5] = {87.0, 10.5, 2.0, 3.0, 1.8};
        for (int i = 0; i < e.matieres; ++i) {
            // Takes the name without its BIO or LOT suffix, so the variants of a material share
            // the same analysis.
            const QString nom = noms_matieres[i % noms_matieres.size()];
            const double* v = cereale;
            for (const Profil& p : profils)
                if (nom.startsWith(QLatin1String(p.debut))) v = p.valeurs;
            // Also bounded by the number of nutrients, so that a small scale gets no analysis for
            // a nutrient that NU does not hold.
            for (int k = 0; k < 5 && k < e.nutriments; ++k)
                Ligne("MX_GS_NU", "MX_NR,GS_NR,NU_NR,AN", {1, 1001 + i, k + 1, v[k]});
        }
    }

    void Raisons() {
        for (const Raison& r : raisons) {
            Ligne("ET_REASON", "NR,CODE", {r.nr, QLatin1String(r.code)});
            // A reason without a French text still gets its ET_REASON row, which leaves a case for
            // readers that must cope with a missing translation.
            if (r.libelle)
                Ligne("ET_REASON_TAAL", "ET_REASON_NR,TAAL_CODE,DESCR",
                      {r.nr, QStringLiteral("FR"), QString::fromUtf8(r.libelle)});
        }
    }

    // Spreads formula i over sites first, then feeds, then presentations. With 3 sites, i = 80
    // gives site index 2, feed index 26 % 25 = 1 (TRUIE ALLAITANTE) and presentation 80 / 75 = 1
    // (GRANULE 3MM). The site list must not be empty, because its size is a divisor.
    void Formule(int i) {
        const qsizetype n = e.sites.size();
        Formule(i, e.sites[i % n], int(i % n) + 1, aliments[(i / n) % std::size(aliments)],
                presentations[(i / (n * std::size(aliments))) % std::size(presentations)]);
    }

    // The added site comes after everything else is drawn, so the other sites' data stay as they
    // were. Its formulas continue the general numbering; the site makes pig and poultry feed, in
    // pellets.
    void Site_ajoute() {
        if (e.site_ajoute.isEmpty()) return;
        // The next number after the presses that Sites created, one for each ordinary site.
        const int presse = int(e.sites.size()) + 1;
        Ligne("SY", "NR,NM,DESCR",
              {e.site_ajoute.toInt(), e.nom_site_ajoute, QStringLiteral("Usine de ") + e.nom_site_ajoute});
        Ligne("PL", "NR,NM", {presse, e.nom_site_ajoute + QStringLiteral(" - presse ") + QString::number(presse)});
        for (int i = 0; i < e.matieres; ++i)
            Ligne("SY_GS", "SY_NR,GS_NR,CODE_ADM,DOSAGE_MIN",
                  {e.site_ajoute.toInt(), 1001 + i,
                   QStringLiteral("M%1%2,G%3").arg(e.site_ajoute).arg(i + 1, 3, 10, QLatin1Char('0')).arg(1001 + i),
                   double(Entre(0, 20))});
        // Indexes start at e.formules, right after the last general formula, so the formula
        // numbers 10001 + i do not collide.
        for (int k = 0; k < e.formules_site_ajoute; ++k)
            Formule(e.formules + k, e.site_ajoute, presse, aliments[k % 13], presentations[1 + k % 3]);
    }

    // Writes one formula and its versions. Most variety comes from remainders of i rather than
    // from draws, so a given index shows the same special case whatever the seed: inactive when i
    // % 11 is 0, a study formula when i % 10 is 7, a newest version not yet produced when i % 5 is
    // 1.
    void Formule(int i, const QString& site, int presse, const Aliment& a, const char* presentation) {
        const int nr = 10001 + i;
        const QString nom = QLatin1String(a.nom) + QLatin1Char(' ') + QLatin1String(presentation);
        const QString court = QLatin1String(a.court) + QLatin1Char('-') + QString::number(i);
        const QString code_usine = QStringLiteral("F%1%2").arg(site).arg(i, 4, 10, QLatin1Char('0'));
        const QString code_gestion = QStringLiteral("A%1").arg(nr);
        // Administrative codes come in four forms. At site 22, i = 7 gives F220007 alone, i = 5
        // gives F220005,A10006,COMP5, and i = 6 gives F220006,A10007,,L with its third field
        // empty. The other remainders give the factory and management codes.
        const int forme = i % 7;
        const QString code_adm =
            forme == 0   ? code_usine
            : forme == 5 ? code_usine + QLatin1Char(',') + code_gestion + QStringLiteral(",COMP") + QString::number(i)
            : forme == 6 ? code_usine + QLatin1Char(',') + code_gestion + QStringLiteral(",,L")
                         : code_usine + QLatin1Char(',') + code_gestion;
        // One formula in 23 has a batch of 40000; the others turn through 4000, 5000 and 6000, so
        // i = 1 gives 5000.
        const int batch = i % 23 == 0 ? 40000 : (i % 3 + 4) * 1000;
        // Values in a braced list are evaluated from left to right, so COST_PD is drawn before VKP
        // and a seed gives the same pair again. The two draws are independent, and VKP can be the
        // lower one.
        Ligne("SP", "NR,SY_NR,NM,CODE_ADM,CODE_CONT,LA,DT_CRE,SEQ,TO_INT,COST_PD,VKP,BATCHQ",
              {nr, site.toInt(), court, code_adm, QStringLiteral("K%1").arg(nr), i % 11 == 0 ? 0 : 1,
               QStringLiteral("2024-%1-01 00:00:00").arg(i % 12 + 1, 2, 10, QLatin1Char('0')), 35 + i % 4,
               i % 10 == 7 ? 0 : 1,  // a few study formulas, which the transfer lists leave out by default
               std::round(Entre(18000, 42000)) / 100.0, std::round(Entre(20000, 48000)) / 100.0, batch});
        Ligne("SP_TAAL", "SP_NR,TAAL_CODE,DESCR,NM", {nr, QStringLiteral("FR"), nom, court});
        if (i % 9 == 0)
            Ligne("COR_OBJ", "COR_TYPE_NR,COR_NR,CODE_INT1,CODE_EXT1",
                  {21, site.toInt(), QString::number(nr), code_usine});

        const int versions = Entre(1, e.versions_max);
        // Starts far enough back for the produced versions to end before 1 December 2026. With 3
        // versions the first date lies 270 to 330 days before it; two steps of at most 90 days
        // then leave the last one at least 90 days before.
        QDateTime production = QDateTime(QDate(2026, 12, 1), QTime(6, 0)).addDays(-Entre(0, 60) - 90 * versions);
        for (int v = 1; v <= versions; ++v) {
            // Rises with v and stays unique within the formula: for i = 5, version 2 is stored as
            // 22 and displayed as 2. Child rows must use the internal number.
            const int interne = v * 10 + (i % 3);  // internal numbers differ from the displayed ones
            const int affichee = v;
            QVariant dt_pd;
            const bool derniere = v == versions;
            // Tested before the 2000-01-01 case, so it wins where both apply: formula 51 with a
            // single version gets no production date. Neither special case advances the production
            // date or makes a draw.
            if (derniere && i % 5 == 1) {
                dt_pd = QVariant();  // the newest version validated, not produced yet
            } else if (v == 1 && i % 17 == 0) {
                dt_pd = QStringLiteral("2000-01-01 00:00:00");  // recorded as produced without a production
            } else {
                dt_pd = Date_iso(production);
                production = production.addDays(Entre(30, 90));
            }
            // Drawn even when the value is replaced below, so the number of draws does not depend
            // on whether the version was produced.
            QDateTime validation = QDateTime(QDate(2024, 1, 1), QTime()).addDays(Entre(0, 700));
            // A version awaiting production was validated in the last weeks before the base was
            // made, so the transfer window's list "A produire" (validated within a year) shows it.
            if (dt_pd.isNull())
                validation = QDateTime(platform::Aujourdhui().addDays(-(1 + i % 45)), QTime(8 + i % 9, (i * 7) % 60));
            // 0 stands for no reason and is stored as NULL, which happens for about 40 versions in
            // 100.
            const int raison = Chance(60) ? Entre(1, 5) : 0;
            Ligne("ST_PFO", "SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD,KOMM,KOMM2,ET_REASON_NR",
                  {nr, interne, affichee, site.toInt(), Date_iso(validation), dt_pd,
                   Chance(30) ? QVariant(QStringLiteral("Version %1 : ajustement\r\ndes minéraux").arg(affichee))
                              : QVariant(),
                   QVariant(), raison ? QVariant(raison) : QVariant()});
            Ligne("FO", "SP_NR,VE_NR,PL_NR", {nr, interne, presse});
            Composition(nr, interne, site.toInt());
            Analyses(nr, interne);
            // Only the newest version of the first e.etiquettes formulas gets a label. The added
            // site's formulas have indexes from e.formules up, so they get one here only if
            // e.etiquettes is greater than e.formules.
            if (derniere && i < e.etiquettes) Etiquette(nr, interne, nom, code_usine);
        }
    }

    // A formula numbered after its site, with one version validated the week before and its label,
    // which the transfer window lists among the site's labels to send.
    void Formule_du_site(const QString& site, int k) {
        // The site takes the millions, so k = 3 at site 22 is 22000003, well away from the general
        // numbers that start at 10001.
        const int nr = site.toInt() * 1000000 + k;
        // 7 has no common factor with the 25 feeds, so 25 successive values of k give 25 different
        // feeds. Site 22 with k = 3 gives 43 % 25 = 18, BREBIS LACTATION.
        const Aliment& a = aliments[(k * 7 + site.toInt()) % std::size(aliments)];
        const QString nom = QLatin1String(a.nom) + QStringLiteral(" SPECIAL ") + QString::number(k);
        const QString code = QStringLiteral("E%1%2").arg(site).arg(k, 3, 10, QLatin1Char('0'));
        Ligne("SP", "NR,SY_NR,NM,CODE_ADM,CODE_CONT,LA,DT_CRE,SEQ,TO_INT,COST_PD,VKP,BATCHQ",
              {nr, site.toInt(), QLatin1String(a.court) + QStringLiteral("-S") + QString::number(k), code,
               QStringLiteral("K%1").arg(nr), 1, QStringLiteral("2025-06-01 00:00:00"), 35 + k % 4, 1, 250.0, 310.0,
               4000});
        Ligne("SP_TAAL", "SP_NR,TAAL_CODE,DESCR,NM", {nr, QStringLiteral("FR"), nom, code});
        const int interne = 10 + k;
        // The version has no production date and is dated from today, k + 2 days back. k must stay
        // below 45 for 15 + k to be a valid minute.
        Ligne("ST_PFO", "SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD,KOMM,KOMM2,ET_REASON_NR",
              {nr, interne, 1, site.toInt(),
               Date_iso(QDateTime(platform::Aujourdhui().addDays(-(2 + k)), QTime(9, 15 + k))), QVariant(), QVariant(),
               QVariant(), QVariant()});
        Ligne("FO", "SP_NR,VE_NR,PL_NR", {nr, interne, 1});
        Composition(nr, interne, site.toInt());
        Analyses(nr, interne);
        // L'ISLE's and BREST's third ones are labels for 25 kg bags, which these factories send to a
        // destination of their own; as the formulation system names such labels, its product code is
        // its label version's number.
        if ((site == QLatin1String("22") || site == QLatin1String("30")) && k == 3) {
            // Site 22 gives 22003. The same number serves as the label's version and, as text, as
            // its product code.
            const int version = site.toInt() * 1000 + k;
            Etiquette(nr, interne, nom + QStringLiteral(" SAC 25 KG"), QString::number(version), version, "S");
        } else {
            Etiquette(nr, interne, nom, code);
        }
    }

    // A stored label of the newest version: its identity sections (name, code, barcode), the
    // regulatory lines, the label version's user text (its first letter the label's type, "S" for
    // a bag label) and the request that produced it.
    void Etiquette(int nr, int interne, const QString& nom, const QString& code, int version = 1,
                   const char* type = "C") {
        // Derived from the formula number, so a formula can have one label here: a second call
        // with the same nr would reuse the number. It also identifies the print request, which
        // ties LBL_REQ and its arguments to the label.
        const int etiquette = 500000 + nr;
        // The day stays between 1 and 28: nr = 10001 leaves 5 and gives 2026-11-06.
        const QString maj = QStringLiteral("2026-11-%1 10:00:00").arg(nr % 28 + 1, 2, 10, QLatin1Char('0'));
        Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {nr, version, nom, maj});
        Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE", {nr, version, etiquette, QStringLiteral("FR")});
        Ligne("LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
              {nr, version, QStringLiteral("FR"), 10008, QLatin1String(type)});
        Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR,FO_VE_NR_PD,LBL_REL_NR",
              {etiquette, nr, version, 1, QStringLiteral("FR"), maj, 1, interne, interne, 1});
        Ligne("LBL_REQ", "NR,ST_LBL_NR", {etiquette, etiquette});
        Ligne("LBL_REQ_ARG", "REQ_NR,ARG_CODE,VAL", {etiquette, QStringLiteral("DESCR"), nom});
        Ligne("LBL_REQ_ARG", "REQ_NR,ARG_CODE,VAL", {etiquette, QStringLiteral("NR"), code});
        // valeur is 0 for a line of plain text; the loop below relies on this to tell text from
        // analysis values.
        struct Texte_etiquette {
            int section;
            QString texte;
            double valeur;
            const char* unite;
        };
        // The order here is the order of the printed lines, and also that of the four draws. A
        // draw of 1537 becomes 153.7, then 154, then 15.4 %, so protein lies between 14.0 and
        // 22.0. The barcode is 3760 and the number padded to nine digits, 3760000010001 for
        // formula 10001.
        const std::vector<Texte_etiquette> lignes = {
            {10001, nom, 0, ""},
            {10004, code, 0, ""},
            {10006, QStringLiteral("3760%1").arg(nr, 9, 10, QLatin1Char('0')), 0, ""},
            {20001, QStringLiteral("Aliment complet"), 0, ""},
            {20002, QStringLiteral("Constituants analytiques :"), 0, ""},
            {20003, QStringLiteral("Protéine brute"), std::round(Entre(1400, 2200) / 10.0) / 10.0, "%"},
            {20003, QStringLiteral("Matières grasses brutes"), std::round(Entre(250, 600) / 10.0) / 10.0, "%"},
            {20003, QStringLiteral("Cellulose brute"), std::round(Entre(300, 700) / 10.0) / 10.0, "%"},
            {20003, QStringLiteral("Cendres brutes"), std::round(Entre(450, 750) / 10.0) / 10.0, "%"},
            {20004, QStringLiteral("Composition : blé, orge, tourteau de soja, maïs, carbonate de calcium, sel."), 0,
             ""},
            {20005, QStringLiteral("Mode d'emploi : distribuer à volonté, eau propre en permanence."), 0, ""},
        };
        int position = 0;
        for (const Texte_etiquette& l : lignes) {
            ++position;
            // Identity lines, whose sections are below 20000, are bold, and the name alone is
            // larger. Values must be kept in step with the 19 columns by position.
            Ligne("ST_LBL_LN",
                  "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,VAL,EH,FT_FACE_NM,FT_SIZE,FT_ISBOLD,FT_ISITALIC,"
                  "FT_ISUNDERLINE,FT_ISSTRIKEOUT,ALN_TYPE_NR,TRIM_BLANKS,SAME_LN,COMMA,CONCAT,WIDTH_MM",
                  {etiquette, position, position, l.section, l.texte, l.valeur, QLatin1String(l.unite),
                   QStringLiteral("Arial"), l.section == 10001 ? 12.0 : 8.0, l.section < 20000 ? 1 : 0, 0, 0, 0, 0,
                   // The analysis values, with one decimal, are padded into a column.
                   l.valeur != 0 ? 0 : 1, 0, l.valeur != 0 ? 1 : 0, 0, 90.0});
        }
    }

    // Draws distinct materials for one version and divides 100 % among them. The site is written
    // on each row beside the formula and the internal version number.
    void Composition(int nr, int interne, int site) {
        // The cap by e.matieres is what lets the loop below end: it draws again whenever a
        // material is already taken and could never find more distinct ones than exist.
        const int n = std::min(Entre(e.lignes_min, e.lignes_max), e.matieres);
        QList<int> matieres;
        while (matieres.size() < n) {
            const int m = 1001 + Entre(0, e.matieres - 1);
            if (!matieres.contains(m)) matieres << m;
        }
        // Shares in thousandths of a percent adding up to exactly 100 %.
        QList<int> parts;
        // Whole thousandths avoid rounding drift, and the last material takes whatever remains.
        // With three materials and a factor of 0.5 at both draws, the parts are 50000, 25000 and
        // 25000, stored as 50, 25 and 25.
        int reste = 100000;
        for (int k = 0; k < n; ++k) {
            const int part = k == n - 1 ? reste : std::max(1, int(reste * (0.2 + 0.4 * hasard.generateDouble())));
            // Leaves at least one thousandth for each material still to come. With 60 left and 59
            // materials after this one, the limit is 1, although the draw asks for 12 or more.
            // Without it a long recipe would run out and end with zero or negative shares.
            const int borne = reste - (n - 1 - k);
            parts << std::min(part, borne);
            reste -= parts.back();
        }
        for (int k = 0; k < n; ++k)
            Ligne("ST_PFO_GS", "SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL",
                  {nr, interne, matieres[k], matieres[k], site, parts[k] / 1000.0});
    }

    void Analyses(int nr, int interne) {
        // The inner minimum keeps the lower bound within the range Entre accepts when the scale
        // has fewer nutrients than nutriments_min. Nutrients are taken from 1 without gaps, so
        // only the higher numbers can be absent from a version.
        const int n = Entre(std::min(e.nutriments_min, e.nutriments), e.nutriments);
        for (int k = 1; k <= n; ++k)
            Ligne("ST_PFO_NU", "SP_NR,VE_NR,NU_NR,AANDEEL",
                  {nr, interne, k, std::round(hasard.generateDouble() * 100000) / 1000.0});
    }

    // Held by reference, like the scale below: both must outlive the generator.
    platform::Connexion& base;
    const Echelle_formulation& e;
    QRandomGenerator hasard;
};

}  // namespace

// Equal minimums and maximums remove the variation in size: 1000 general formulas of one version
// give 100000 composition rows and 300000 analysis rows. The 100 lines need at least as many
// materials, hence 120. Fields not set here keep the defaults of Echelle_formulation.
Echelle_formulation Echelle_banc_essai() {
    Echelle_formulation e;
    e.formules = 1000;
    e.versions_max = 1;
    e.lignes_min = e.lignes_max = 100;
    e.matieres = 120;
    e.nutriments = e.nutriments_min = 300;
    e.etiquettes = 0;
    return e;
}

// Returns false with a French message in erreur when the base cannot be built; erreur is left
// alone on success. chemin itself is touched only by the final rename, so a failure while filling
// does not leave a half-filled base there.
bool Cree_formulation_demo(const QString& chemin, const Echelle_formulation& echelle, uint32_t graine,
                           QString& erreur) {
    const QString temporaire = chemin + QStringLiteral(".tmp");
    // Clears what an interrupted attempt may have left, since the schema has to be created in a
    // new file.
    if (!platform::Efface_fichier(temporaire)) {
        erreur = QStringLiteral("la base ") + temporaire + QStringLiteral(" ne peut être remplacée");
        return false;
    }
    try {
        {
            auto base = platform::Connexion::Ouvre_substitut_oracle(temporaire, QStringLiteral("ORBEN"));
            formula::Cree_schema_formulation(*base);
            // Opened once the schema exists, and shared by the generator and both additions, so
            // their rows are committed together or not at all.
            base->Debut_transaction();
            Generateur(*base, echelle, graine).Remplit();
            Ajoute_etiquettes_demo(*base);
            Ajoute_supplementations_demo(base, platform::Maintenant().date());
            base->Valide_transaction();
            base->Ferme();
        }
        if (!platform::Renomme_fichier(temporaire, chemin)) {
            erreur = QStringLiteral("la base ") + chemin + QStringLiteral(" ne peut être écrite");
            return false;
        }
        return true;
    } catch (const platform::Erreur_base& e) {
        // The connection was released while the exception left the block, so the file is no longer
        // held by it when it is deleted.
        static_cast<void>(platform::Efface_fichier(temporaire));  // the next attempt refuses to start from it
        erreur = QStringLiteral("la base de formulation ne peut être créée : ") + e.description;
        return false;
    }
}

// Expects a base with its formulas already at chemin, because the supplemented formulas below are
// made from rows of SP. The group's copy is taken first, so it receives none of the rows added
// afterwards. If a later step fails, that copy stays on disk.
bool Cree_tables_partagees_demo(const QString& chemin, const QString& chemin_groupe, QString& erreur) {
    const auto base = platform::Lit_fichier_octets(chemin);
    if (!base || !platform::Ecrit_fichier_octets(chemin_groupe, *base)) {
        erreur = QStringLiteral("la base ") + chemin_groupe + QStringLiteral(" ne peut être écrite");
        return false;
    }
    try {
        {
            // The group's schema starts without the program's shared tables but the label scales,
            // which it already keeps; the copy creates the others.
            auto groupe = platform::Connexion::Ouvre_substitut_oracle(chemin_groupe, QStringLiteral("ORBEN"));
            // The copy brings along whatever shared tables the source already had, so they are
            // dropped by prefix, in either case, before the scale table is created anew.
            for (const QString& table : groupe->Tables())
                if (table.startsWith(QStringLiteral("VESTRIM_"), Qt::CaseInsensitive))
                    groupe->Execute_sans_compte(QStringLiteral("DROP TABLE ") + table);
            foundation::Verifie_existence_table_echelle(groupe);
            groupe->Ferme();
        }
        auto base = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN"));
        // The tables must exist before the inserts, and are created before the transaction starts.
        foundation::Verifie_existence_tables_supplementation(base, true);
        foundation::Verifie_existence_table_echelle(base);
        // Same insertion as Generateur's Ligne: names in the text, values bound, one mark for each
        // value.
        const auto ligne = [&base](const QString& table, const QString& colonnes, const QVariantList& valeurs) {
            QStringList marques;
            for (int i = 0; i < valeurs.size(); ++i) marques << QStringLiteral("?");
            base->Execute_une_ligne(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, colonnes, marques.join(',')), valeurs);
        };
        base->Debut_transaction();
        const struct {
            const char* code;
            const char* nom;
            int medicamenteuse;
        } supplementations[] = {{"CUIV", "CUIVRE D'ETE", 0}, {"ANTI", "ANTIPARASITAIRE", 1}};
        // The two supplementations are given different roles: CUIV gets supplemented formulas,
        // while ANTI gets a recorded error and its message. Both sites receive the same set.
        for (const char* site : {"22", "30"}) {
            for (const auto& s : supplementations) {
                ligne(QStringLiteral("VESTRIM_SUPPL"),
                      QStringLiteral("CODE_USINE,CODE_SUPPLEMENTATION,NOM_SUPPLEMENTATION,DATE_CREATION,"
                                     "MEDICAMENTEUSE,NEGOCE"),
                      {QString::fromLatin1(site).toInt(), s.code, s.nom, QStringLiteral("2026-09-14 00:00:00"),
                       s.medicamenteuse, 0});
                // The percentage is text with a decimal comma, so a reader has to convert it with
                // that in mind.
                ligne(QStringLiteral("VESTRIM_DETAIL_SUPPL"),
                      QStringLiteral("CODE_USINE,CODE_SUPPLEMENTATION,CODE_MP,POURCENTAGE_MP,NOM_MP"),
                      {QString::fromLatin1(site).toInt(), s.code, QStringLiteral("PREMIX"), QStringLiteral("2,5"),
                       QStringLiteral("PREMIX D'AUTOMNE")});
            }
            // Supplemented formulas of the site's first active formulas; the second keeps a stale base
            // number, which the correction puts right. The demo factories know their formulas by
            // their numbers (ENVOI_CODES_FORM_USINE), so the base formula's codes are its number.
            auto r = base->Requete(QStringLiteral("select NR, NM from SP where SY_NR = ? and LA = 1 order by NR"),
                                   {QString::fromLatin1(site).toInt()});
            // Takes three formulas at most, and fewer without failing if the site has fewer active
            // ones. Ordering by number puts the general formulas before those numbered from the
            // site.
            for (int n = 0; n < 3 && !r->Fin(); ++n, r->Suivant()) {
                const QString numero = r->Valeur(0).toString();
                const QString usine = numero;
                const QString nom = r->Valeur(1).toString().trimmed();
                // For base formula 10002 the factory and management codes are both 10002C and the
                // label is E10002. In the second row only CODE_ORBEN_BASE is stale;
                // CODE_USINE_BASE and CODE_GESCOM_BASE still hold the right number.
                ligne(QStringLiteral("VESTRIM_FORM_SUPPL"),
                      QStringLiteral("CODE_USINE,CODE_ORBEN_BASE,CODE_SUPPLEMENTATION,NOM_FORMULE_SUPPLEMENTEE,"
                                     "CODE_GESCOM,CODE_FORMULE_USINE,DATE_CREATION,ACTIVE,CODE_USINE_BASE,"
                                     "CODE_GESCOM_BASE,NOM_FORMULE_SUPPLEMENTEE_USINE,CODE_ETIQUETTE,VERSION_ORBEN"),
                      {QString::fromLatin1(site).toInt(), n == 1 ? QStringLiteral("999999") : numero,
                       QStringLiteral("CUIV"), nom + QStringLiteral(" + CUIVRE"), usine + QStringLiteral("C"),
                       usine + QStringLiteral("C"), QStringLiteral("2026-10-0%1 09:00:00").arg(n + 1), 1, usine, usine,
                       nom + QStringLiteral(" CU"), QStringLiteral("E") + numero, 1});
                // Uses the same label code as the formula row above, which is what links a
                // supplemented formula to its scale, colour and language.
                ligne(QStringLiteral("VESTRIM_ECHELLE_ETIQ"),
                      QStringLiteral("CODE_USINE,CODE_ETIQUETTE,ECHELLE,COULEUR,MASQUE,LANGUE,ENVOI_COMMERCIAUX"),
                      {QString::fromLatin1(site).toInt(), QStringLiteral("E") + numero, 100, QStringLiteral("BLEUE"), 1,
                       QStringLiteral("FR"), 1});
            }
            ligne(QStringLiteral("VESTRIM_ERREUR_SUPPL"), QStringLiteral("CODE_USINE,CODE_SUPPL,DATE_ERREUR"),
                  {QString::fromLatin1(site).toInt(), QStringLiteral("ANTI"), QStringLiteral("2026-11-20 07:45:00")});
            ligne(QStringLiteral("VESTRIM_MESSAGE_ERREUR_SUPPL"),
                  QStringLiteral("CODE_USINE,CODE_SUPPL,NO_LIGNE,TEXTE"),
                  {QString::fromLatin1(site).toInt(), QStringLiteral("ANTI"), 1,
                   QStringLiteral("La matière première PREMIX n'a pas d'analyse")});
        }
        // PONTIVY's labels go to its sales representatives.
        for (int k = 1; k <= 3; ++k)
            ligne(QStringLiteral("VESTRIM_ECHELLE_ETIQ"),
                  QStringLiteral("CODE_USINE,CODE_ETIQUETTE,LANGUE,ENVOI_COMMERCIAUX"),
                  {27, QStringLiteral("E27%1").arg(k, 3, 10, QLatin1Char('0')), QStringLiteral("FR"), 1});
        // Until here none of the supplementation and scale rows are committed; an Erreur_base
        // thrown earlier skips this line and reaches the handler below.
        base->Valide_transaction();
        base->Ferme();
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("les tables partagées de la démonstration ne peuvent être créées : ") + e.description;
        return false;
    }
    return true;
}

}  // namespace app
