/*
 * Reads the tonnages posted for the open factory over a period, arranges them in a grid with a
 * total line, and prints that grid as a table or into a text file. Liste_fabrications runs the
 * chain in order: period checks, statement, rows read, grids filled. The view in the request
 * steers the statement, the column widths, the filling and the printing, so these must change
 * together. Printing works from the grid's texts, not from the rows read, so it must get the same
 * request the grid was filled with. The table itself goes through variables shared with the table
 * printer, reset before each table.
 */
#include "production/listing_tab/production_listing.h"

#include <QDir>
#include <cmath>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/table_printer.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "production/retrieval/record_statements.h"
#include "production/returns_tab/returns_run.h"

namespace production {

namespace {

using foundation::Modele_grille;
namespace col = colonnes_fabr;

// Indexed by the column enum, so the order here must follow it; the last, hidden column has no
// header.
const QString entetes[col::nombre] = {QStringLiteral("N°"),      QStringLiteral("Code"),        QStringLiteral("CodeU"),
                                      QStringLiteral("CodeG"),   QStringLiteral("Nom formule"), QStringLiteral("Ver"),
                                      QStringLiteral("DateFab"), QStringLiteral("Qté(T)"),      QString()};

// The day of a typed or displayed text, its time dropped; nothing when the text does not read as a
// date.
std::optional<QDate> Jour(const QString& texte) {
    const auto d = foundation::Lit_date_texte(texte.trimmed());
    if (!d) return std::nullopt;
    return d->date();
}

// DT may come as a date with time, as a bare date (taken at the start of its day) or as text. Text
// that does not read gives an invalid moment, which then shows as an empty text.
QDateTime Moment(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    return foundation::Lit_date_texte(v.toString().trimmed()).value_or(QDateTime());
}

// The part of a comma-separated code at position n, counted from 0, or an empty text when there
// are fewer parts: of "12,34", part 1 is "34"; of "12", part 1 is empty.
QString Champ(const QString& liste, int n) { return liste.section(QLatin1Char(','), n, n).trimmed(); }

// A sum of tonnes as the total line shows it: with up to three decimals, or whole.
QString Texte_total(double total) {
    // Rounded before the test for a whole number, so that the noise of added binary fractions does
    // not show: 12.00000001 gives "12", while 12.3456 becomes 12.346.
    const double arrondi = std::round(total * 1000) / 1000;
    if (arrondi == std::floor(arrondi)) return QString::number(qint64(arrondi));
    return platform::Format_nombre(arrondi, QStringLiteral("0.###"));
}

// The six decimals kept remove the noise of repeated additions: 0.1 + 0.2 is stored as 0.3. The
// text matters beyond display, since the running sums and the total are computed from it again.
QString Texte_tonnes(double tonnes) { return platform::CStr(std::round(tonnes * 1e6) / 1e6); }

bool Par_formule(Vue_fabrications v) { return v == Vue_fabrications::Par_formule; }

}  // namespace

// The order of the checks decides which message the user sees, and one message at most is shown.
// Today is accepted as either bound, and the same day may be both.
std::optional<std::pair<QDate, QDate>> Verifie_periode_fabrications(const QString& du, const QString& au,
                                                                    const QDate& aujourdhui) {
    const auto debut = Jour(du);
    if (!debut) {
        platform::MsgBox(QStringLiteral("La date de début est incorrecte !"));
        return std::nullopt;
    }
    const auto fin = Jour(au);
    if (!fin) {
        platform::MsgBox(QStringLiteral("La date de fin est incorrecte !"));
        return std::nullopt;
    }
    if (*fin < *debut) {
        platform::MsgBox(QStringLiteral("La date de fin est antérieure à la date de début !"));
        return std::nullopt;
    }
    if (*debut > aujourdhui) {
        platform::MsgBox(QStringLiteral("La date de début est dans le futur!"));
        return std::nullopt;
    }
    if (*fin > aujourdhui) {
        platform::MsgBox(QStringLiteral("La date de fin est dans le futur!"));
        return std::nullopt;
    }
    return std::make_pair(*debut, *fin);
}

// Built in three pieces: the view's columns, the joins and period common to all views, then the
// view's grouping and order. The dates are written into the text, so the site remains the single
// "?" to bind.
QString Requete_fabrications(const Demande_fabrications& d) {
    QString sql;
    switch (d.vue) {
        case Vue_fabrications::Par_formule:
            // The tonnes leave the base as a text of hundredths: 12.5 t comes as "1250".
            // Lit_tonnages_postes divides by 100, so the factor must stay the same on both sides.
            sql = QStringLiteral(
                "Select TON.SP_NR,to_char(Sum(TON.TON) * 100) as TO100 ,ST.DESCR,SP.CODE_ADM,"
                "STP.VE_NR_TOON ");
            break;
        case Vue_fabrications::Par_jour:
        // Months are read as moments too; Remplit_fabrications adds them up by month.
        case Vue_fabrications::Par_mois: sql = QStringLiteral("Select to_char(Sum(TON.TON) * 100) as TO100, DT"); break;
        case Vue_fabrications::Detail:
            sql = QStringLiteral(
                "Select TON.SP_NR,DT,to_char(TON.TON * 100) as TO100,ST.DESCR,SP.CODE_ADM,"
                "STP.VE_NR_TOON ");
            break;
    }
    using formula::Table_orben;
    // The end is exclusive and one day later, so that a posting with a time on the last day is
    // included: a period of 05/03 alone reads from 05/03 up to, but without, 06/03.
    sql += QStringLiteral(" from ") + Table_orben(QStringLiteral("ST_PFO_TON")) + QStringLiteral(" TON,") +
           Table_orben(QStringLiteral("ST_PFO")) + QStringLiteral(" STP,") + Table_orben(QStringLiteral("SP_TAAL")) +
           QStringLiteral(" ST,") + Table_orben(QStringLiteral("SP")) +
           QStringLiteral(" SP where SP.SY_NR = ? and DT >= ") + foundation::Formate_to_date(d.du) +
           QStringLiteral(" and DT < ") + foundation::Formate_to_date(d.au.addDays(1)) +
           QStringLiteral(
               " and SP.NR = TON.SP_NR and SP.NR = STP.SP_NR and STP.VE_NR = TON.VE_NR and STP.SY_NR = "
               "SP.SY_NR and TAAL_CODE = 'FR' and ST.SP_NR = SP.NR and TON.SY_NR = SP.SY_NR");
    switch (d.vue) {
        case Vue_fabrications::Par_formule:
            // Grouped by version even when the request does not ask for versions;
            // Remplit_fabrications then adds the versions of one name together.
            sql += QStringLiteral(" group by TON.SP_NR,SP.CODE_ADM ,ST.DESCR,SP.CODE_ADM,STP.VE_NR_TOON ");
            sql += d.tri_code_usine ? QStringLiteral(" order by SP.CODE_ADM") : QStringLiteral(" order by DESCR");
            break;
        case Vue_fabrications::Par_jour:
        // The order by DT is required, not cosmetic: the filling compares a row with the last grid
        // line alone, so unsorted rows would split one day over several lines.
        case Vue_fabrications::Par_mois: sql += QStringLiteral(" group by DT order by DT"); break;
        case Vue_fabrications::Detail:
            sql += d.tri_code_usine ? QStringLiteral(" order by SP.CODE_ADM,DT")
                                    : QStringLiteral(" order by DT,TON.SP_NR");
            break;
    }
    return sql;
}

std::optional<std::vector<Tonnage_poste>> Lit_tonnages_postes(const Demande_fabrications& d) {
    if (!Ouvre_formulation()) return std::nullopt;
    std::vector<Tonnage_poste> tonnages;
    try {
        platform::Resultat_ptr r;
        foundation::Execute_requete(Requete_fabrications(d),
                                    {int32_t(platform::Val(factories::usine.CODE_USINE_ORBEN))},
                                    foundation::OraDatabaseOrig, &r);
        for (; r && !r->Fin(); r->Suivant()) {
            Tonnage_poste t;
            // The decimal comma is replaced before Val reads the text, then hundredths become
            // tonnes: "1234,5" gives 12.345.
            QString centiemes = r->Valeur(QStringLiteral("TO100")).toString();
            t.tonnes = platform::Val(foundation::Remplace_virgule(centiemes)) / 100;
            // Each view selects different columns, so a field is read only if the result has it;
            // per formula, for instance, the date stays invalid.
            if (r->A_champ(QStringLiteral("DT"))) t.date = Moment(r->Valeur(QStringLiteral("DT")));
            if (r->A_champ(QStringLiteral("SP_NR"))) t.formule = r->Valeur(QStringLiteral("SP_NR")).toString();
            if (r->A_champ(QStringLiteral("DESCR"))) t.nom = r->Valeur(QStringLiteral("DESCR")).toString().trimmed();
            if (r->A_champ(QStringLiteral("CODE_ADM"))) t.code_adm = r->Valeur(QStringLiteral("CODE_ADM")).toString();
            if (r->A_champ(QStringLiteral("VE_NR_TOON")))
                t.version = r->Valeur(QStringLiteral("VE_NR_TOON")).toString();
            tonnages.push_back(t);
        }
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        // Rows read before the failure are dropped, so a partial listing with a wrong total is
        // never shown.
        return std::vector<Tonnage_poste>{};
    }
    return tonnages;
}

// One width per column, in the enum's order. A 0 also leaves the column out of the printed table,
// so this function decides the printed layout as well.
std::vector<int> Largeurs_fabrications(Vue_fabrications vue, bool par_version) {
    switch (vue) {
        case Vue_fabrications::Detail: return {600, 1200, 1000, 1000, 2400, 800, 1800, 1000, 0};
        // Without the split by version a line may mix several versions, so the version column is
        // hidden.
        case Vue_fabrications::Par_formule: return {600, 1200, 1000, 1000, 2400, par_version ? 800 : 0, 0, 1000, 0};
        case Vue_fabrications::Par_jour:
        case Vue_fabrications::Par_mois: break;
    }
    return {600, 0, 0, 0, 0, 0, 1200, 1000, 0};
}

void Prepare_grilles_fabrications(Modele_grille& g, Modele_grille& total, Vue_fabrications vue, bool par_version) {
    const std::vector<int> largeurs = Largeurs_fabrications(vue, par_version);
    for (Modele_grille* m : {&g, &total}) {
        m->Fixe_nb_colonnes(col::nombre);
        // Cut to the header and one row before clearing, so nothing of a longer earlier listing
        // remains.
        m->Fixe_nb_lignes(2);
        m->Efface();
        for (int c = 0; c < col::nombre; ++c) m->Fixe_largeur_colonne(c, largeurs[size_t(c)]);
    }
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    for (int c = 0; c < col::nombre; ++c) g.Fixe_texte(0, c, entetes[c]);
    g.Fixe_alignement_colonne(col::nom, Qt::AlignLeft | Qt::AlignVCenter);
    for (Modele_grille* m : {&g, &total}) m->Fixe_alignement_colonne(col::quantite, Qt::AlignRight | Qt::AlignVCenter);
    // The total line: one row, under the listing's columns.
    total.Fixe_nb_lignes(1);
    // No fixed row here: the total stands in row 0, which is the header in the listing's grid.
    total.Fixe_lignes_fixes(0);
    total.Fixe_colonnes_fixes(0);
    total.Fixe_texte(0, col::quantite, QStringLiteral("0"));
}

void Remplit_fabrications(Modele_grille& g, Modele_grille& total, const std::vector<Tonnage_poste>& tonnages,
                          const Demande_fabrications& d) {
    Prepare_grilles_fabrications(g, total, d.vue, d.par_version);
    // 0 means that no line is filled yet, row 0 being the header.
    int derniere = 0;  // the last row filled
    const auto ajoute = [&](int r, double tonnes) {
        // The cell itself holds the running sum: it is read back, increased and written again. An
        // empty cell counts as 0, so a new line needs no special case.
        const double somme = platform::Val(g.Texte(r, col::quantite)) + tonnes;
        g.Fixe_texte(r, col::quantite, Texte_tonnes(somme));
        g.Fixe_texte(r, col::quantite_bis, Texte_tonnes(somme));
    };
    const auto nouvelle = [&] {
        ++derniere;
        // The grid starts with one empty row, so the first line uses it and the grid grows from
        // the second on.
        if (derniere >= g.Nb_lignes()) g.Fixe_nb_lignes(derniere + 1);
        g.Fixe_texte(derniere, col::numero, QString::number(derniere));
        return derniere;
    };
    for (const Tonnage_poste& t : tonnages) {
        switch (d.vue) {
            case Vue_fabrications::Detail: {
                const int r = nouvelle();
                g.Fixe_texte(r, col::formule, t.formule);
                g.Fixe_texte(r, col::code_usine, Champ(t.code_adm, 0));
                // A code without a comma is repeated whole as the management code: "123" shows in
                // both columns, "123,45" as "123" and "45". The view per formula leaves the
                // management code empty instead.
                g.Fixe_texte(r, col::code_gestion,
                             t.code_adm.contains(QLatin1Char(',')) ? Champ(t.code_adm, 1) : t.code_adm.trimmed());
                g.Fixe_texte(r, col::nom, t.nom);
                // Shortened for display; the view per formula keeps the whole version because its
                // search compares it.
                g.Fixe_texte(r, col::version, t.version.right(2));
                g.Fixe_texte(r, col::date, t.date.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
                ajoute(r, t.tonnes);
                break;
            }
            case Vue_fabrications::Par_formule: {
                int r = 0;
                // Lines are matched by name, not by formula number: when formulas 10 and 12 share
                // a name, their tonnes go to one line, which keeps the number and codes of the
                // first one read. The scan starts at 1 to pass over the header.
                for (int k = 1; k <= derniere && r == 0; ++k)
                    if (g.Texte(k, col::nom) == t.nom && (!d.par_version || g.Texte(k, col::version) == t.version))
                        r = k;
                if (r == 0) {
                    r = nouvelle();
                    g.Fixe_texte(r, col::formule, t.formule);
                    g.Fixe_texte(r, col::code_usine, Champ(t.code_adm, 0));
                    g.Fixe_texte(r, col::code_gestion, Champ(t.code_adm, 1));
                    g.Fixe_texte(r, col::nom, t.nom);
                    g.Fixe_texte(r, col::version, t.version);
                }
                ajoute(r, t.tonnes);
                break;
            }
            case Vue_fabrications::Par_jour:
            case Vue_fabrications::Par_mois: {
                // Rows of one day (or month) that follow each other make one: the base groups by
                // the moment posted, which may carry a time.
                const QString jour = t.date.toString(
                    d.vue == Vue_fabrications::Par_mois ? QStringLiteral("MM/yyyy") : QStringLiteral("dd/MM/yyyy"));
                // Postings at 08:00 and 14:00 on one day arrive as two rows and end in one line.
                // The test for 0 keeps the header from being compared.
                int r = derniere;
                if (r == 0 || g.Texte(r, col::date) != jour) {
                    r = nouvelle();
                    g.Fixe_texte(r, col::date, jour);
                }
                ajoute(r, t.tonnes);
                break;
            }
        }
    }
    double somme = 0;
    // Summed from the cells, so the total agrees with the listed lines; a row left empty adds 0.
    for (int r = 1; r < g.Nb_lignes(); ++r) somme += platform::Val(g.Texte(r, col::quantite));
    total.Fixe_texte(0, Par_formule(d.vue) ? col::nom : col::date, QStringLiteral("TOTAL"));
    total.Fixe_texte(0, col::quantite, Texte_total(somme));
}

// The texts are compared, not the dates: one day typed in two different ways gets the message for
// a period.
QString Message_aucune_fabrication(const QString& du, const QString& au) {
    return du != au ? QStringLiteral("Aucune fabrication sur cette période !")
                    : QStringLiteral("Aucune fabrication à cette date !");
}

bool Liste_fabrications(Modele_grille& g, Modele_grille& total, const QString& du, const QString& au,
                        Demande_fabrications d, const QDate& aujourdhui) {
    const auto periode = Verifie_periode_fabrications(du, au, aujourdhui);
    if (!periode) return false;
    d.du = periode->first;
    d.au = periode->second;
    const auto tonnages = Lit_tonnages_postes(d);
    if (!tonnages) return false;
    // A failed query also arrives here as an empty list, so this message then follows the report
    // of the error.
    if (tonnages->empty()) {
        platform::MsgBox(Message_aucune_fabrication(du, au));
        return false;
    }
    // The grids are first touched here, so each refusal above leaves the previous listing in
    // place.
    Remplit_fabrications(g, total, *tonnages, d);
    return true;
}

bool Imprime_liste_fabrications(const Modele_grille& g, const Modele_grille& total, const QString& du,
                                const QString& au, const Demande_fabrications& d, bool fichier, bool ajout) {
    using namespace foundation;
    const std::vector<int> largeurs = Largeurs_fabrications(d.vue, d.par_version);
    std::vector<int> colonnes;  // the grid's columns printed, in order
    // The row number is left out because it is printed as the line's label. The second tonnes
    // column has width 0 in every view, which makes the tonnes the last printed column; the
    // total's placing below relies on it.
    for (int c = col::formule; c <= col::quantite_bis; ++c)
        if (largeurs[size_t(c)] != 0) colonnes.push_back(c);
    // Must come before any other setting, since the table's variables are shared and may hold an
    // earlier table.
    Initialise_tableau();
    titres_tableau[1] = QStringLiteral("BILAN FABRICATIONS ") + factories::usine.NOM_USINE;
    titres_tableau[2] = QStringLiteral("du ") + du + QStringLiteral(" au ") + au;
    nb_titres_tableau = 2;
    titres_tableau[5] = QStringLiteral("N°");
    largeurs_colonnes[0] = int(std::lround(largeurs[col::numero] / 50.0));
    const int lignes = g.Nb_lignes() - 1;
    for (int i = 0; i < int(colonnes.size()); ++i) {
        const int c = colonnes[size_t(i)];
        largeurs_colonnes[i + 1] = int(std::lround(largeurs[size_t(c)] / 50.0));
        entetes_colonnes(i + 1, 1) = g.Texte(0, c);
        if (c == col::quantite) formats_colonnes[i + 1] = QStringLiteral("0.000");
        for (int r = 1; r <= lignes; ++r) {
            QString texte = g.Texte(r, c);
            QVariant cellule = texte;
            if (c == col::nom) {
                cellule = texte.left(46);
            } else if (c == col::date && d.vue != Vue_fabrications::Par_mois) {
                // Shortened to the day: "05/03/2024 14:30:00" prints as "05/03/24". Months are
                // left alone, as "03/2024" names no day, and a text that does not read stays as it
                // is.
                if (const auto jour = Jour(texte)) cellule = jour->toString(QStringLiteral("dd/MM/yy"));
            } else if (c == col::quantite && !texte.isEmpty()) {
                // Passed as a number, so that the column's format can apply: 12.5 prints as
                // 12.500.
                cellule = platform::Val(texte);
            }
            cellules_tableau(i + 1, r) = cellule;
        }
    }
    for (int r = 1; r <= lignes; ++r) libelles_lignes[r] = g.Texte(r, col::numero);
    const int n = int(colonnes.size());
    nb_lignes_totaux = 1;
    // The label goes just left of the tonnes, whatever columns are shown: per day there are two,
    // so it is in column 1 and the sum in 2; in the detail view there are seven, so 6 and 7.
    cellules_totaux(n - 1, 1) = Par_formule(d.vue) ? QStringLiteral("TOTAL") : QStringLiteral("TOTAL :");
    cellules_totaux(n, 1) = total.Texte(0, col::quantite);
    taille_police_tableau = 9;
    if (fichier) {
        export_fichier_tableau = true;
        fichier_export_tableau = platform::Avec_separateur_final(REP_TEMP) + QStringLiteral("RecapFab.txt");
        ajout_export_tableau = ajout;
    }
    return Imprime_tableau(lignes, n);
}

bool Imprime_fabrications_postees(const Modele_grille& g, const Modele_grille& total, const QString& du,
                                  const QString& au, const Demande_fabrications& d, bool jour_par_jour, bool fichier,
                                  const QDate& aujourdhui) {
    foundation::Sablier sablier;
    bool ok = true;
    if (!jour_par_jour) {
        ok = Imprime_liste_fabrications(g, total, du, au, d, fichier);
    } else {
        // Checked once before the loop, so a wrong period gives one message; each day is checked
        // again by Liste_fabrications, and passes as part of a valid period.
        const auto periode = Verifie_periode_fabrications(du, au, aujourdhui);
        if (!periode) return false;
        // Each day listed apart, in grids of its own: the listing shown stays as it is.
        bool premier = true;
        for (QDate jour = periode->first; jour <= periode->second; jour = jour.addDays(1)) {
            const QString texte = jour.toString(QStringLiteral("dd/MM/yyyy"));
            Modele_grille grille_jour, total_jour;
            if (!Liste_fabrications(grille_jour, total_jour, texte, texte, d, aujourdhui)) continue;
            if (grille_jour.Nb_lignes() <= 2 && grille_jour.Texte(1, col::formule).isEmpty()) continue;
            // The print stands left of "&&", so a failure on one day does not stop the following
            // days, yet the result stays false. The file is added to from the second printed day
            // on; days skipped before the first do not count.
            ok = Imprime_liste_fabrications(grille_jour, total_jour, texte, texte, d, fichier, !premier) && ok;
            premier = false;
        }
    }
    if (fichier) {
        // The same path is built in Imprime_liste_fabrications; the two must change together, or
        // the message would name another file.
        const QString chemin = QDir::toNativeSeparators(platform::Avec_separateur_final(foundation::REP_TEMP) +
                                                        QStringLiteral("RecapFab.txt"));
        if (ok)
            platform::MsgBox(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" à été généré !"));
        else
            platform::MsgBox(QStringLiteral("Impossible d'écrire le fichier ") + chemin + QStringLiteral(" !"));
    }
    return ok;
}

}  // namespace production
