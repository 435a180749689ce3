/*
 * Lays out formulas as fixed-width text sheets and prints them. Lignes_feuille picks one of three
 * builders by document kind, gives their lines a font size and can append the analyses table; an
 * empty result means the kind has no layout. Imprime_document_formules loads the RJE file into
 * formula::formules_lues, then lays out and prints each formula as its own document. Columns line
 * up only because headings, lines and totals use the same widths, so a width must be changed in
 * all of them together.
 */
#include "formats/sheets/formula_sheets.h"

#include <cmath>

#include "formats/documents/layout_text.h"
#include "formula/rje/rje_file.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace formats {

using formula::Type_formule;

namespace {

using namespace mise_en_page;

// Code and name share a fixed space: w + 3 + (35 - w) + 2 is 40 columns whatever the code width,
// which is why the total lines start with B(40). The figures then take 6, 8 and 7 columns, 5
// apart.
QStringList Mise_en_place(const Type_formule& f, const Contexte_document& c) {
    const int w = Largeur_codes(f);
    QStringList a;
    a << QString() << QString();
    a << T(3) + QStringLiteral("   BON POUR LA MISE EN PLACE FORMULE") + T(2) +
             Fd(c.maintenant, QStringLiteral("dd/mm/yyyy hh:mm"));
    a << T(3) + QStringLiteral("   *********************************");
    a << QString();
    // The same flag also adds a last column to the headings, their underlines and each ingredient
    // line; these must stay in step. The total line has no figure for that column.
    if (c.site_30)
        a << T(1) + QStringLiteral("Clé de formule : ") +
                 L(QLatin1Char(' ') + QString::number(Renvoie_cle_formule(f)), 10) + QStringLiteral("Famille : ") +
                 f.code_compatibilite;
    a << QString();
    a << T(1) + QStringLiteral("Code usine : ") + f.code_usine;
    const QString ligne9 = L(f.code_gestion + QLatin1Char('/') + QString::number(f.indice_version), 12) + C(f.nom, 47) +
                           B(4) + Fd(f.date_validation, QStringLiteral("dd-mm-yy"));
    a << T(1) + ligne9;
    // The rule takes its length from the line just built, so it follows any change in that line.
    a << T(1) + D(int(ligne9.size()));
    a << T(1) + QStringLiteral("Code") + B(9) + QStringLiteral("Intitulé") + B(22) + QStringLiteral("%") + B(11) +
             QStringLiteral("kg") + B(8) + QStringLiteral("Tonnes") +
             (c.site_30 ? B(5) + QStringLiteral("Orben") : QString());
    a << T(1) + QStringLiteral("----") + B(9) + QStringLiteral("--------") + B(22) + QStringLiteral("-") + B(11) +
             QStringLiteral("--") + B(8) + QStringLiteral("------") +
             (c.site_30 ? B(5) + QStringLiteral("-----") : QString());
    a << QString() << QString();
    double total = 0, kg = 0;
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        total += l.pourcentage;
        kg += l.quantite_batch;
        QString s = T(1) + R(l.code_usine_mp, w) + B(3) + L(l.nom_mp, 35 - w) + B(2) +
                    R(F(l.pourcentage, QStringLiteral("##0.00")), 6) + B(5) + R(F(l.quantite_batch, m3), 8) + B(5) +
                    R(F(l.quantite_batch / 1000, m3), 7);
        // This repeats the percentage with three decimals instead of two, rounded half up
        // beforehand: 12.3456 gives floor(12346.1) / 1000 = 12.346.
        if (c.site_30) s += B(5) + R(F(std::floor(l.pourcentage * 1000 + 0.5) / 1000, QStringLiteral("##0.000")), 6);
        a << s;
    }
    a << T(1) + B(40) + QStringLiteral("------     --------     -------");
    a << T(1) + B(40) + R(F(total, QStringLiteral("##0.00")), 6) + B(5) + R(F(kg, m3), 8) + B(5) +
             R(F(kg / 1000, m3), 7);
    a << QString();
    return a;
}

// Here the ingredients carry their management code, where the set-up sheet shows the factory code.
// Code, blank and name fill w + 1 + (39 - w) = 40 columns, matching the 40-column heading, and " *
// " takes the place of the 3-column gap.
QStringList Preparation(const Type_formule& f, const Contexte_document& c) {
    const int w = Largeur_codes(f);
    QStringList a;
    a << QString();
    a << T(1) + QStringLiteral("FERU-BRULVEN") + T(3) + c.NOM_USINE + T(3) +
             Fd(c.maintenant, QStringLiteral("dd/mm/yyyy hh:mm"));
    a << QString();
    a << T(5) + QStringLiteral("PR PRINT");
    a << T(5) + QStringLiteral("--------");
    a << QString() << QString();
    const QString ligne8 = T(1) + QStringLiteral("Formule : ") + L(Numero_version(f), 15) + QStringLiteral("Nom : ") +
                           L(f.nom, 35) + QStringLiteral(" (") + f.code_gestion + QLatin1Char(')');
    a << ligne8;
    a << T(1) + QStringLiteral("M.a.j : ") + Fd(f.date_validation, QStringLiteral("dd/mm/yyyy"));
    a << T(1) + D(int(ligne8.size()));
    a << T(1) + QStringLiteral("Prix vente :") + R(F(f.prix_vente, m3), 8) + QStringLiteral("   Coût fab. : ") +
             R(F(f.prix_revient, m3), 8) + QStringLiteral("   Qté batch. (kg) : ") + R(F(f.taille_batch, m3), 8);
    a << QString() << QString() << QString();
    a << T(2) + C(QStringLiteral("Matières premières"), 40) + B(3) + C(QStringLiteral("%"), 8) + B(3) +
             C(QStringLiteral("kg"), 8);
    a << T(2) + D(40) + B(3) + D(8) + B(3) + D(8);
    double total = 0, kg = 0;
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        total += l.pourcentage;
        kg += l.quantite_batch;
        a << T(2) + R(l.code_gestion_mp, w) + QLatin1Char(' ') + L(l.nom_mp, 39 - w) + QStringLiteral(" * ") +
                 R(F(l.pourcentage, m4), 8) + B(3) + R(F(l.quantite_batch, m3), 8);
    }
    // 43 is the 40 columns of the ingredient plus the 3 of the gap, which puts these dashes under
    // the figures.
    a << T(2) + B(43) + D(8) + B(3) + D(8);
    a << T(2) + R(QStringLiteral("Total : "), 40) + B(3) + R(F(total, m3), 8) + B(3) + R(F(kg, m3), 8);
    a << T(2) + B(43) + D(8) + B(3) + D(8);
    a << QString() << QString();
    return a;
}

// The mixing sheet shows both codes of each ingredient, management then factory, and adds running
// totals for the percentage and the weight.
QStringList Melange(const Type_formule& f, const Contexte_document& c) {
    const int w = Largeur_codes(f);
    QStringList a;
    a << QString() << QString();
    a << T(2) + QStringLiteral("FERU-BRULVEN") + T(3) + c.NOM_USINE + T(3) +
             Fd(c.maintenant, QStringLiteral("dd/mm/yyyy hh:mm"));
    a << QString() << QString();
    a << T(5) + QStringLiteral("PR Feuille de mélange");
    a << T(5) + D(21);
    a << QString() << QString();
    const QString ligne10 = T(1) + QStringLiteral("Formule : ") + L(Numero_version(f), 15) + QStringLiteral("Nom : ") +
                            L(f.nom, 35) + QStringLiteral(" (") + f.code_gestion + QStringLiteral(") M.a.j : ") +
                            Fd(f.date_validation, QStringLiteral("dd/mm/yyyy"));
    a << ligne10;
    a << T(1) + D(int(ligne10.size()));
    a << T(1) + QStringLiteral("Prix vente :") + R(F(f.prix_vente, m3), 8) + QStringLiteral("   Qté batch. (kg) : ") +
             R(F(f.taille_batch, m3), 8);
    a << QString() << QString() << QString();
    a << C(QStringLiteral("Matières premières"), 40) + B(3) + C(QStringLiteral("Code"), 9) + B(3) +
             C(QStringLiteral("%"), 9) + B(3) + C(QStringLiteral("Cum.%"), 9) + B(3) + C(QStringLiteral("kg"), 9) +
             B(3) + C(QStringLiteral("Cum.kg"), 9);
    QString regle = D(40);
    for (int i = 0; i < 5; ++i) regle += B(3) + D(9);
    a << regle;
    double total = 0, kg = 0;
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        // The totals are increased before the line is composed, so each cumulative figure includes
        // its own line: 60 % then 40 % print 60 and 100.
        total += l.pourcentage;
        kg += l.quantite_batch;
        a << R(l.code_gestion_mp, w) + QLatin1Char(' ') + L(l.nom_mp, 39 - w) + QStringLiteral(" * ") +
                 L(l.code_usine_mp, 12) + R(F(l.pourcentage, m4), 9) + B(3) + R(F(total, m4), 9) + B(3) +
                 R(F(l.quantite_batch, m3), 9) + B(3) + R(F(kg, m4), 9);
    }
    // 55 is 40 for the ingredient, 3 for " * " and 12 for the factory code with its gap.
    const QString bas = B(55) + D(9) + B(3) + D(9) + B(3) + D(9) + B(3) + D(9);
    a << bas;
    // Each total is printed twice because the final running total equals the sum of the column
    // beside it.
    a << R(QStringLiteral("Total : "), 52) + B(3) + R(F(total, m3), 9) + B(3) + R(F(total, m3), 9) + B(3) +
             R(F(kg, m3), 9) + B(3) + R(F(kg, m3), 9);
    a << bas;
    a << QString();
    return a;
}

}  // namespace

// `taille` only chooses the indent; the characters are printed at `taille_police`, and the two may
// differ.
Paragraphes Lignes_analyses_feuille(const Type_formule& formule, int taille, double taille_police) {
    const QString t = taille < 10 ? T(3) : T(2);
    Paragraphes p;
    auto ligne = [&](const QString& s) { p.append({t + s, taille_police, false}); };
    ligne(C(QStringLiteral("Analyses"), 63));
    ligne(D(61));
    const int n = formule.nb_nutriments;
    // The list is read down two columns, the left one taking the extra item: 5 nutrients give h =
    // 3, so 1 to 3 on the left, 4 and 5 on the right. With none, only the heading and its rule
    // remain.
    const int h = (n + 1) / 2;
    for (int i = 1; i <= h; ++i) {
        const auto& a = formule.nutriments[i];
        QString s = L(a.nom_nutriment.trimmed(), 20) + R(F(a.valeur, m3), 8) + B(5);
        // With an odd count the last line has no right half; this test keeps the index within
        // nb_nutriments.
        if (i + h <= n)
            s += L(formule.nutriments[i + h].nom_nutriment.trimmed(), 20) +
                 R(F(formule.nutriments[i + h].valeur, m3), 8);
        ligne(s);
    }
    return p;
}

Paragraphes Lignes_feuille(const Type_formule& formule, const QString& type, bool analyses, bool paysage,
                           const Contexte_document& contexte) {
    const double echelle = paysage ? 1.25 : 1;
    QStringList lignes;
    double taille = 10;
    // Kept apart from the font size, because it only sets the indent of the analyses: 10 and 12
    // both give two tabs, even for the mixing sheet, whose font of 8 would give three.
    int taille_analyses = 10;
    if (type == doc_mp) {
        lignes = Mise_en_place(formule, contexte);
    } else if (type == doc_pr) {
        lignes = Preparation(formule, contexte);
    } else if (type == doc_mix || type == doc_tot) {
        lignes = Melange(formule, contexte);
        taille = 8;
        taille_analyses = 12;
    } else {
        return {};
    }
    // Scaling comes before the analyses are added, so that the table gets the same font size as
    // the sheet.
    taille *= echelle;
    Paragraphes p;
    for (const QString& l : lignes) p.append({l, taille, false});
    if (analyses) p += Lignes_analyses_feuille(formule, taille_analyses, taille);
    return p;
}

// The font size comes from the printer's current font, so the table matches the sheet already
// open; `taille` again sets just the indent.
void Imprime_analyses_formule(const Type_formule& formule, int taille) {
    Imprime_paragraphes(Lignes_analyses_feuille(formule, taille, platform::Police_imprimante().taille));
}

int Imprime_document_formules(const QString& chemin_rje, const QString& type, bool analyses, bool paysage) {
    const int n = formula::Decharge_fichier_rje(chemin_rje);
    platform::Fixe_orientation(paysage ? platform::Orientation::Paysage : platform::Orientation::Portrait);
    // Taken once for the whole run, so all the sheets bear the same date and time.
    const Contexte_document contexte = Contexte_courant();
    int imprimees = 0;
    QString erreur;
    for (int i = 0; i < n; ++i) {
        const Paragraphes p = Lignes_feuille(formula::formules_lues[i], type, analyses, paysage, contexte);
        // Nothing is sent for a kind without a layout, so no document is closed for it either.
        if (p.isEmpty()) continue;
        Imprime_paragraphes(p);
        // Ending the document inside the loop is what separates the formulas into print documents.
        // Only the first error text is kept, so that one failing printer does not give a message
        // per formula.
        if (platform::Fin_document())
            ++imprimees;
        else if (erreur.isEmpty())
            erreur = platform::Erreur_impression();
    }
    // The first formula is enough for this test, since an empty layout depends on the kind alone:
    // the three builders put heading lines even for a formula without ingredients. The journal
    // thus gets one entry, not one per formula.
    if (n > 0 && !Lignes_feuille(formula::formules_lues[0], type, false, paysage, contexte).size())
        foundation::Ecrit_journal(QStringLiteral("Pas de feuille imprimée pour le type ") + type);
    // Shown after the loop, so that an open message box does not hold up the remaining sheets.
    if (!erreur.isEmpty()) platform::MsgBox(erreur);
    return imprimees;
}

}  // namespace formats
