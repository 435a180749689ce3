/*
 * Turns the formulas of an RJE file into a list of paragraphs, then writes that list as RTF or
 * sends it to the printer. Ecrit_document_formules drives the whole path: it loads the formulas
 * into the shared formules_lues, chooses between a standalone RTF file and the site's model,
 * collects the paragraphs of each formula, writes the target and, on request, prints the same
 * paragraphs. The layouts align their columns by counting characters, so they depend on a
 * fixed-width font. Ecrit_formule_document and Ecrit_analyses_document are a second route that
 * appends to an existing file, where the closing brace must come with the last formula and nothing
 * may follow it.
 */
#include "formats/documents/formula_documents.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>

#include "factories/record/factory_record.h"
#include "formats/documents/layout_text.h"
#include "formats/documents/rtf_writer.h"
#include "formats/drivers/format_driver.h"
#include "formula/rje/rje_file.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace formats {

using formula::Type_formule;

namespace {

using namespace mise_en_page;

// Lines of one size, in order.
struct Accumulateur {
    Paragraphes p;
    // Applied to the lines added from now on; the layouts change it between lines, and those
    // already added keep their size.
    double taille = 10;
    void operator()(const QString& texte) { p.append({texte, taille, false}); }
    void Vide(int n = 1) {
        for (int i = 0; i < n; ++i) (*this)(QString());
    }
    void Saut() { p.append({QString(), taille, true}); }
};

// The Word layout uses size 8 and leading tabs, the RTF one size 10 and no leading tabs. The
// columns themselves are the same in both.
Paragraphes Preparation(const Type_formule& f, bool analyses, Sortie_document sortie, const Contexte_document& c) {
    const bool word = sortie == Sortie_document::Word;
    const QString t = word ? T(1) : QString();
    const QString t2 = word ? T(2) : QString();
    Accumulateur a;
    a.taille = word ? 8 : 10;
    // The code takes w characters, a blank follows and the name gets 39 - w, so the first column
    // stays 40 wide: with w = 6 that is 6 + 1 + 33. L treats a negative width as 0, so codes
    // longer than 39 leave no room for the name and push the row to the right.
    const int w = Largeur_codes(f);
    a(t2 + QStringLiteral("FERU-BRULVEN") + T(3) + c.NOM_USINE + T(3) +
      Fd(c.maintenant, QStringLiteral("dd/mm/yyyy hh:mm")));
    a.Vide();
    a(T(word ? 6 : 5) + QStringLiteral("PR PRINT"));
    a(T(word ? 6 : 5) + QStringLiteral("--------"));
    a.Vide(2);
    QString ligne7 = t + QStringLiteral("Formule : ") + L(Numero_version(f), 15) + QStringLiteral("Nom : ") +
                     L(f.nom, 35) + QStringLiteral(" (") + f.code_gestion + QLatin1Char(')');
    const QString maj = QStringLiteral("M.a.j : ") + Fd(f.date_validation, QStringLiteral("dd/mm/yyyy"));
    if (word) {
        ligne7 += QLatin1Char(' ') + maj;
        a(ligne7);
        // The rule is as long as the line above it, whose leading tab counts as one character.
        a(t + D(int(ligne7.size())));
    } else {
        a(ligne7);
        a(maj);
        a(D(int(ligne7.size())));
    }
    a(t + QStringLiteral("Prix vente :") + R(F(f.prix_vente, m3), 8) + QStringLiteral("   Coût fab. : ") +
      R(F(f.prix_revient, m3), 8) + QStringLiteral("   Qté batch. (kg) : ") + R(F(f.taille_batch, m3), 8));
    a.Vide(3);
    a(t2 + C(QStringLiteral("Matières premières"), 40) + B(3) + C(QStringLiteral("%"), 8) + B(3) +
      C(QStringLiteral("kg"), 8) + B(3) + C(QStringLiteral("Cumul"), 8));
    a(t2 + D(40) + B(3) + D(8) + B(3) + D(8) + B(3) + D(8));
    // Both sums are built from the lines themselves; taille_batch, printed in the heading, plays
    // no part in them.
    double total = 0, kg = 0;
    // Lines are numbered from 1 to nb_lignes, so element 0 is never read and the container must
    // reach index nb_lignes.
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        total += l.pourcentage;
        kg += l.quantite_batch;
        // The " * " takes the place of the three-blank gap between the first two columns, which
        // keeps the figures under their headings. The last figure is the running kg, this line
        // included.
        a(t2 + R(l.code_gestion_mp, w) + QLatin1Char(' ') + L(l.nom_mp, 39 - w) + QStringLiteral(" * ") +
          R(F(l.pourcentage, m4), 8) + B(3) + R(F(l.quantite_batch, m3), 8) + B(3) + R(F(kg, m3), 8));
    }
    // 43 is the 40 of the first column plus its gap of 3, so the rules fall under % and kg; the
    // running column needs no total.
    a(t2 + B(43) + D(8) + B(3) + D(8));
    a(t2 + R(QStringLiteral("Total : "), 40) + B(3) + R(F(total, m3), 8) + B(3) + R(F(kg, m3), 8));
    a(t2 + B(43) + D(8) + B(3) + D(8));
    a.Vide(2);
    // In the Word layout the analyses are added even when the caller did not ask for them.
    if (word || analyses) a.p += Paragraphes_analyses(f, a.taille, sortie);
    return a.p;
}

// Size and tabs are the same for both outputs here, and the analyses follow the caller's flag in
// both.
Paragraphes Melange(const Type_formule& f, bool analyses, Sortie_document sortie, const Contexte_document& c) {
    Accumulateur a;
    a.taille = 8;
    const int w = Largeur_codes(f);
    a(T(2) + QStringLiteral("FERU-BRULVEN") + T(3) + c.NOM_USINE + T(3) +
      Fd(c.maintenant, QStringLiteral("dd/mm/yyyy hh:mm")));
    a.Vide();
    a(T(5) + QStringLiteral("MIX Feuille de mélange"));
    a(T(5) + D(22));
    a.Vide(2);
    const QString ligne7 = T(1) + QStringLiteral("Formule : ") + L(Numero_version(f), 15) + QStringLiteral("Nom : ") +
                           L(f.nom, 30) + QStringLiteral(" (") + f.code_gestion + QStringLiteral(") M.a.j : ") +
                           Fd(f.date_validation, QStringLiteral("dd/mm/yyyy"));
    a(ligne7);
    a(T(1) + D(int(ligne7.size())));
    a(T(1) + QStringLiteral("Prix vente :") + R(F(f.prix_vente, m3), 8) + QStringLiteral("   Qté batch. (kg) : ") +
      R(F(f.taille_batch, m3), 8) + QStringLiteral("   Code usine : ") + f.code_usine);
    a.Vide(3);
    a(C(QStringLiteral("Matières premières"), 40) + B(3) + C(QStringLiteral("Code"), 9) + B(3) +
      C(QStringLiteral("%"), 9) + B(3) + C(QStringLiteral("Cum.%"), 9) + B(3) + C(QStringLiteral("kg"), 9) + B(3) +
      C(QStringLiteral("Cum.kg"), 9));
    // Gives 40 dashes, then five groups of 3 blanks and 9 dashes, matching the six headings above.
    QString regle = D(40);
    for (int i = 0; i < 5; ++i) regle += B(3) + D(9);
    a(regle);
    double total = 0, kg = 0;
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        total += l.pourcentage;
        kg += l.quantite_batch;
        // The factory code is framed to 12, its 9-wide column plus the gap of 3, so the percentage
        // starts at 40 + 3 + 12 = 55. Totals are updated before the row is built, so both running
        // columns include the current line.
        a(R(l.code_gestion_mp, w) + QLatin1Char(' ') + L(l.nom_mp, 39 - w) + QStringLiteral(" * ") +
          L(l.code_usine_mp, 12) + R(F(l.pourcentage, m4), 9) + B(3) + R(F(total, m4), 9) + B(3) +
          R(F(l.quantite_batch, m3), 9) + B(3) + R(F(kg, m4), 9));
    }
    // Starts at 55, where the percentage column of the rows begins, and covers the four figure
    // columns.
    const QString bas = B(55) + D(9) + B(3) + D(9) + B(3) + D(9) + B(3) + D(9);
    a(bas);
    // 52 + 3 gives the same start of 55. Each sum appears twice because the last running value of
    // a column is its total.
    a(R(QStringLiteral("Total : "), 52) + B(3) + R(F(total, m3), 9) + B(3) + R(F(total, m3), 9) + B(3) +
      R(F(kg, m3), 9) + B(3) + R(F(kg, m3), 9));
    a(bas);
    if (analyses) a.p += Paragraphes_analyses(f, a.taille, sortie);
    return a.p;
}

// Takes no analyses flag: the section is always part of this sheet. Site 30 gets a key line, one
// more column and a smaller size for the table.
Paragraphes Mise_en_place(const Type_formule& f, Sortie_document sortie, const Contexte_document& c) {
    const bool word = sortie == Sortie_document::Word;
    Accumulateur a;
    const int w = Largeur_codes(f);
    a.taille = word ? 11 : 9;
    a(T(3) + QStringLiteral("   BON POUR LA MISE EN PLACE FORMULE") + T(2) +
      Fd(c.maintenant, QStringLiteral("dd/mm/yyyy hh:mm")));
    a(T(3) + QStringLiteral("   *********************************"));
    a.taille = word ? 11 : 10;
    a.Vide();
    if (c.site_30)
        a(QStringLiteral("Clé de formule : ") + L(QLatin1Char(' ') + QString::number(Renvoie_cle_formule(f)), 10) +
          QStringLiteral("Famille : ") + f.code_compatibilite);
    a.Vide();
    // This size also goes to Paragraphes_analyses below. Only the RTF sheet of site 30, at 9,
    // falls under 10 and so gets the second leading tab there.
    a.taille = word ? (c.site_30 ? 10 : 12) : (c.site_30 ? 9 : 11);
    a(QStringLiteral("Code gestion : ") + f.code_gestion);
    const QString ligne7 = L(f.code_usine + QLatin1Char('/') + QString::number(f.indice_version), 12) + C(f.nom, 47) +
                           B(6) + Fd(f.date_validation, QStringLiteral("dd-mm-yy"));
    a(ligne7);
    a(D(int(ligne7.size())));
    a(QStringLiteral("Code") + B(9) + QStringLiteral("Intitulé") + B(22) + QStringLiteral("%") + B(11) +
      QStringLiteral("kg") + B(8) + QStringLiteral("Tonnes") +
      (c.site_30 ? B(5) + QStringLiteral("Orben") : QString()));
    a(QStringLiteral("----") + B(9) + QStringLiteral("--------") + B(22) + QStringLiteral("-") + B(11) +
      QStringLiteral("--") + B(8) + QStringLiteral("------") +
      (c.site_30 ? B(5) + QStringLiteral("-----") : QString()));
    a.Vide(2);
    double total = 0, kg = 0;
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        total += l.pourcentage;
        kg += l.quantite_batch;
        // Code, gap, name and gap add up to w + 3 + (35 - w) + 2 = 40, the indent used by the
        // total rows. The last figure converts kg to tonnes, so 1250 kg prints as 1.250.
        QString s = R(l.code_usine_mp, w) + B(3) + L(l.nom_mp, 35 - w) + B(2) +
                    R(F(l.pourcentage, QStringLiteral("##0.00")), 6) + B(5) + R(F(l.quantite_batch, m3), 8) + B(5) +
                    R(F(l.quantite_batch / 1000, m3), 7);
        // Rounds half up to three decimals before formatting: 12.3456 becomes 12345.6 + 0.5,
        // floored to 12346, hence 12.346. This column has no total below.
        if (c.site_30) s += B(5) + R(F(std::floor(l.pourcentage * 1000 + 0.5) / 1000, QStringLiteral("##0.000")), 7);
        a(s);
    }
    a(B(40) + QStringLiteral("------     --------     -------"));
    a(B(40) + R(F(total, QStringLiteral("##0.00")), 6) + B(5) + R(F(kg, m3), 8) + B(5) + R(F(kg / 1000, m3), 7));
    a.Vide();
    a.p += Paragraphes_analyses(f, a.taille, sortie);
    return a.p;
}

// When the flag is set, the RTF and printing code ignore the text and size of the paragraph.
Paragraphe_document Saut_page() { return {QString(), 10, true}; }

}  // namespace

// The comparison is exact, case included. Ecrit_document_formules uses the answer for its journal
// only and does not refuse an unknown kind.
bool Type_document_connu(const QString& type) {
    return type == doc_pr || type == doc_mix || type == doc_tot || type == doc_mp || type == doc_fp;
}

Contexte_document Contexte_courant() {
    return {factories::usine.NOM_USINE, platform::Valeur_numerique(factories::usine.CODE_USINE_ORBEN) == 30,
            platform::Maintenant()};
}

int Largeur_codes(const Type_formule& formule) {
    int w = 0;
    for (int i = 1; i <= formule.nb_lignes; ++i) w = std::max(w, int(formule.lignes[i].code_gestion_mp.size()));
    return w;
}

// For one line of 12.5 % whose factory code reads as 7, with a family code reading as 3: 1250 * 7
// + 3 = 8753, or 0x2231, and 0x31 ^ 0x22 = 0x13, so the key is 19. Since it combines single bytes,
// the key stays between 0 and 255.
int16_t Renvoie_cle_formule(const Type_formule& formule) {
    // Each term is rounded half to even, as the integer arithmetic of the original did.
    int64_t s = 0;
    for (int i = 1; i <= formule.nb_lignes; ++i) {
        // Adding 0.5 before truncating rounds a positive percentage to the nearest hundredth, so
        // smaller changes may leave the key as it was.
        const double centiemes = std::trunc(formule.lignes[i].pourcentage * 100 + 0.5);
        s += static_cast<int64_t>(std::nearbyint(centiemes * platform::Val(formule.lignes[i].code_usine_mp)));
    }
    s += static_cast<int64_t>(std::nearbyint(platform::Val(formule.code_compatibilite)));
    // Going unsigned makes the shift below bring in zeros, so the loop ends after at most four
    // bytes even when the sum was negative.
    auto octets = static_cast<uint32_t>(s);
    int16_t cle = 0;
    for (; octets != 0; octets >>= 8) cle = int16_t(cle ^ int16_t(octets & 0xFF));
    return cle;
}

// The output kind is left unnamed because it changes nothing here: size alone decides the indent.
Paragraphes Paragraphes_analyses(const Type_formule& formule, double taille, Sortie_document) {
    if (taille == 0) taille = 10;
    const QString t = taille < 10 ? T(2) : T(1);
    Paragraphes p;
    auto ligne = [&](const QString& s) { p.append({t + s, taille, false}); };
    ligne(C(QStringLiteral("Analyses"), 63));
    // 61 is the width of a full row: 20 + 8 + 5 + 20 + 8.
    ligne(D(61));
    const int n = formule.nb_nutriments;
    // Rounding up puts the odd nutrient in the left column. With 5 nutrients h is 3 and the rows
    // are 1 and 4, 2 and 5, then 3 alone. With none, only the heading and the rule remain.
    const int h = (n + 1) / 2;
    for (int i = 1; i <= h; ++i) {
        const auto& a = formule.nutriments[i];
        QString s = L(a.nom_nutriment.trimmed(), 20) + R(F(a.valeur, m3), 8) + B(5);
        // Without this test the last row of an odd count would read past nb_nutriments.
        if (i + h <= n) {
            const auto& b = formule.nutriments[i + h];
            s += L(b.nom_nutriment.trimmed(), 20) + R(F(b.valeur, m3), 8);
        }
        ligne(s);
    }
    return p;
}

Paragraphes Paragraphes_formule(const Type_formule& formule, const QString& type, bool dernier, bool analyses,
                                Sortie_document sortie, const Contexte_document& contexte) {
    Paragraphes p;
    // DOC(FP) is offered by the factory settings beside the others without a layout of its own: it
    // gets the preparation layout, the one every site reads.
    if (type == doc_pr || type == doc_fp) {
        p = Preparation(formule, analyses, sortie, contexte);
    } else if (type == doc_mix) {
        p = Melange(formule, analyses, sortie, contexte);
    } else if (type == doc_tot) {
        // The combined kind is the two sheets one after the other, so the analyses, when asked
        // for, appear in both.
        p = Preparation(formule, analyses, sortie, contexte);
        p.append(Saut_page());
        p += Melange(formule, analyses, sortie, contexte);
    } else if (type == doc_mp) {
        p = Mise_en_place(formule, sortie, contexte);
    } else {
        // Returns before the page break is added, so an unknown kind does not even leave blank
        // pages between formulas.
        return p;
    }
    if (!dernier) p.append(Saut_page());
    return p;
}

// Gives body lines only; the caller supplies the header and the closing brace. The font number
// must exist in the font table of the file that receives them: 3 is Courier New in the Entete_rtf
// header, while a model needs the number found in its own table.
QStringList Lignes_rtf(const Paragraphes& paragraphes, int police) {
    QStringList lignes;
    for (const auto& p : paragraphes)
        lignes << (p.saut_page ? Paragraphe_saut_page_rtf(police) : Renvoie_paragraphe_rtf(p.texte, p.taille, police));
    return lignes;
}

// Uses the default font number, so the file should have been started with the Entete_rtf header.
// Pass `dernier` for the last formula only: it closes the RTF group, and later text would fall
// outside the document.
bool Ecrit_formule_document(const Type_formule& formule, const QString& chemin, const QString& type, bool dernier,
                            bool analyses) {
    QStringList lignes =
        Lignes_rtf(Paragraphes_formule(formule, type, dernier, analyses, Sortie_document::Rtf, Contexte_courant()));
    if (dernier) lignes << QStringLiteral("}");
    return platform::Ajoute_lignes_windows(chemin, lignes);
}

// Adds no closing brace, so it has to come before the call that closes the document.
bool Ecrit_analyses_document(const Type_formule& formule, double taille, const QString& chemin) {
    return platform::Ajoute_lignes_windows(chemin,
                                           Lignes_rtf(Paragraphes_analyses(formule, taille, Sortie_document::Rtf)));
}

QString Chemin_modele_rje() {
    return platform::Chemin_sans_casse(foundation::repertoire_modeles, QStringLiteral("MODELE_RJE.DOC"));
}

// A file that exists but cannot be opened, or is empty, counts as Inutilisable and not as Absent.
// The difference matters to Ecrit_document_formules, which gives up on a missing model but goes on
// without an unusable one.
Etat_modele Etat_modele_rje(const QString& chemin) {
    QFile f(chemin);
    if (!f.exists()) return Etat_modele::Absent;
    if (!f.open(QIODevice::ReadOnly)) return Etat_modele::Inutilisable;
    // Trimming lets a few blanks or line ends stand before the RTF signature.
    const QByteArray debut = f.read(16).trimmed();
    return debut.startsWith("{\\rtf") ? Etat_modele::Rtf : Etat_modele::Inutilisable;
}

QString Message_modele_inutilisable(const QString& chemin) {
    return QStringLiteral("Le modèle ") + chemin +
           QStringLiteral(
               " n'est pas un document RTF, il ne peut pas être utilisé : le document est écrit sans "
               "modèle.");
}

namespace {

// The end of the group that opens at `debut` (its "{"), escapes skipped; -1 when it never closes.
qsizetype Fin_groupe(const QByteArray& rtf, qsizetype debut) {
    int niveau = 0;
    for (qsizetype i = debut; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            // Skips the byte after a backslash, so an escaped brace does not change the depth. For
            // a control word this only passes over its first letter.
            ++i;
        } else if (c == '{') {
            ++niveau;
        } else if (c == '}' && --niveau == 0) {
            return i;
        }
    }
    return -1;
}

// Just after the document's opening control word ("{\\rtf1") and the blank that ends it.
qsizetype Apres_ouverture(const QByteArray& rtf) {
    // 5 is the length of the signature, and the caller must have checked that it is present. For
    // "{\rtf1\ansi" the result is 6, just before "\ansi".
    qsizetype i = rtf.indexOf("{\\rtf") + 5;
    while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) ++i;
    // That blank belongs to the control word; text inserted before it would turn it into a visible
    // space.
    if (i < rtf.size() && rtf[i] == ' ') ++i;
    return i;
}

}  // namespace

bool Ecrit_document_sur_modele(const QString& modele, const QString& cible, const Paragraphes& paragraphes,
                               bool au_debut, bool marges_mise_en_place) {
    QFile f(modele);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray rtf = f.readAll();
    // The last brace closes the whole document. It is cut off with whatever follows it, so that
    // text can be added inside the group, and is put back at the end.
    const qsizetype fin = rtf.lastIndexOf('}');
    if (!rtf.trimmed().startsWith("{\\rtf") || fin < 0) return false;
    rtf.truncate(fin);
    // The model's Courier New, or a new entry of the font table. A paragraph cannot name font 0
    // (0 stands for the default font 3), so a Courier New numbered 0 gets an entry of its own.
    int police = -1;
    // Latin-1 maps each byte to one character, so the pattern sees the file as it is. It accepts
    // only a plain entry: one holding a nested group does not match, and a new Courier New entry
    // is then added.
    const auto trouve =
        QRegularExpression(QStringLiteral("\\{\\\\f(\\d+)[^{};]*Courier New;\\}")).match(QString::fromLatin1(rtf));
    if (trouve.hasMatch() && trouve.captured(1).toInt() > 0) police = trouve.captured(1).toInt();
    const qsizetype table = rtf.indexOf("{\\fonttbl");
    if (police < 0) {
        // Takes the highest number used anywhere in the model, so the new entry cannot clash with
        // an existing font: with \f0, \f1 and \f37 it becomes 38. Sizes such as \fs20 do not
        // match, as a digit must follow \f directly.
        int plus_grand = 0;
        const auto numeros = QRegularExpression(QStringLiteral("\\\\f(\\d+)")).globalMatch(QString::fromLatin1(rtf));
        for (auto it = numeros; it.hasNext();) plus_grand = std::max(plus_grand, it.next().captured(1).toInt());
        police = plus_grand + 1;
        const QByteArray entree = "{\\f" + QByteArray::number(police) + "\\fmodern\\fprq1\\fcharset0 Courier New;}";
        if (table >= 0)
            rtf.insert(table + qsizetype(sizeof("{\\fonttbl") - 1), entree);
        else
            rtf.insert(Apres_ouverture(rtf), "{\\fonttbl" + entree + "}");
    }
    // The page margins go right after the header groups (font table and the like).
    const qsizetype t = rtf.indexOf("{\\fonttbl");
    const qsizetype fin_table = t >= 0 ? Fin_groupe(rtf, t) : -1;
    // Without a font table, or with one that never closes, the margins go right after the opening
    // control word.
    const qsizetype apres_entete = fin_table >= 0 ? fin_table + 1 : Apres_ouverture(rtf);
    // RTF margins are in twips, 1440 to the inch, so 850 is about 15 mm. The final blank ends the
    // control word and keeps it apart from what is inserted next.
    const QByteArray marges = marges_mise_en_place ? "\\margl840\\margr700 " : "\\margl850\\margr850 ";
    rtf.insert(apres_entete, marges);
    QByteArray texte;
    // RTF readers ignore raw line ends, so these only keep the file readable; the paragraphs are
    // ended by their own \par.
    for (const QString& l : Lignes_rtf(paragraphes, police)) texte += "\r\n" + platform::Encode_windows(l);
    texte += "\r\n";
    if (au_debut) {
        // The model's body follows the sheet, as it followed the cursor at the start of the model.
        const qsizetype corps = apres_entete + marges.size();
        rtf.insert(corps, texte);
    } else {
        rtf += texte;
    }
    // Restores the closing brace removed above, after either kind of insertion.
    rtf += "}\r\n";
    return platform::Ecrit_fichier_octets(cible, rtf);
}

bool Ecrit_document_formules(const QString& chemin_rje, const QString& cible, const QString& type, bool imprimer,
                             bool analyses, QStringList& fichiers_joints) {
    using foundation::Ecrit_journal;
    Ecrit_journal(QStringLiteral("Je copie le modèle ") + foundation::repertoire_modeles +
                  QStringLiteral("MODELE_RJE.DOC vers ") + cible);
    // The formulas are then read through a reference to the shared list, so nothing may reload it
    // before the last loop below.
    const int n = formula::Decharge_fichier_rje(chemin_rje);
    const auto& formules = formula::formules_lues;
    Ecrit_journal(QStringLiteral("Le fichier ") + chemin_rje + QStringLiteral(" contient ") + QString::number(n) +
                  QStringLiteral(" formules"));
    // Emptied before anything can fail, so a false return leaves no attachment behind.
    fichiers_joints.clear();
    if (!Type_document_connu(type))
        Ecrit_journal(QStringLiteral("Type de document inconnu : ") + type + QStringLiteral(", document vide"));

    // A local copy: an unusable model switches this document to plain RTF without touching the
    // site's setting, which the printing test below still reads.
    bool word = foundation::configuration_site.WORD_PRESENT;
    const QString modele = Chemin_modele_rje();
    if (word) {
        switch (Etat_modele_rje(modele)) {
            case Etat_modele::Absent:
                platform::MsgBox(QStringLiteral("Impossible, le modèle ") + foundation::repertoire_modeles +
                                 QStringLiteral("MODELE_RJE.DOC \rn'existe pas, contrôlez ce fichier !"));
                // Leaves before the target is touched.
                return false;
            case Etat_modele::Inutilisable:
                platform::MsgBox(Message_modele_inutilisable(modele));
                word = false;
                break;
            case Etat_modele::Rtf: break;
        }
    }
    // Read once, so all the formulas of the document carry the same date and time.
    const Contexte_document contexte = Contexte_courant();
    const Sortie_document sortie = word ? Sortie_document::Word : Sortie_document::Rtf;
    Paragraphes tout;
    // Only the last formula goes without a page break, so breaks fall between formulas. With no
    // formulas the list stays empty, yet a document is still written.
    for (int i = 0; i < n; ++i) tout += Paragraphes_formule(formules[i], type, i == n - 1, analyses, sortie, contexte);

    bool ecrit = false;
    if (word) {
        // The set-up sheet is the one kind that takes the narrower margins.
        ecrit = Ecrit_document_sur_modele(modele, cible, tout, false, type == doc_mp);
    } else {
        QStringList lignes = Entete_rtf();
        lignes += Lignes_rtf(tout);
        lignes << QStringLiteral("}");
        ecrit = platform::Ecrit_fichier_windows(cible, lignes);
    }
    if (!ecrit) {
        platform::MsgBox(QStringLiteral("Impossible d'écrire le document ") + cible + QStringLiteral(" !"));
        return false;
    }
    fichiers_joints = QStringList{cible};
    // Reached only once the file has been written, so a failed write notes no formula.
    for (int i = 0; i < n; ++i) Note_livree(formules[i]);
    // The printed copy follows the document's own layout.
    if (imprimer && foundation::configuration_site.WORD_PRESENT && !tout.isEmpty()) {
        // Prints from the paragraphs in memory, not from the file just written, so text belonging
        // to the model does not appear on paper.
        Imprime_paragraphes(tout);
        // A printing failure is shown to the user but does not change the result, which speaks for
        // the written file.
        if (!platform::Fin_document()) platform::MsgBox(platform::Erreur_impression());
    }
    return true;
}

// The result tells whether the work file was written, not whether it was printed or removed.
bool Imprime_document_word(const QString& chemin_rje, const QString& type, bool analyses) {
    const QString travail = foundation::REP_TEMP + QStringLiteral("TOTO.DOC");
    QStringList ignores;
    const bool ecrit = Ecrit_document_formules(chemin_rje, travail, type, true, analyses, ignores);
    // The printed document's work copy: one that stays is replaced by the next print.
    if (!platform::Efface_fichier(travail))
        foundation::Ecrit_journal(QStringLiteral("Fichier non supprimé : ") + travail);
    return ecrit;
}

void Imprime_paragraphes(const Paragraphes& paragraphes) {
    constexpr double pas_tabulation = 12.5;  // millimetres, a word processor's default stops
    const double hauteur_page = platform::Zone_imprimable().height();
    double y = 0;
    for (const auto& p : paragraphes) {
        if (p.saut_page) {
            platform::Nouvelle_page();
            // The position goes back to the top, and the break takes no height of its own.
            y = 0;
            continue;
        }
        platform::Police police;
        police.taille = p.taille;
        // The font has to be set before the height and the widths are measured, since both depend
        // on it.
        platform::Fixe_police(police);
        const double h = platform::Hauteur_texte();
        // The y > 0 test keeps a line taller than the page from giving a blank page first: at the
        // top of a page it is printed anyway.
        if (y > 0 && y + h > hauteur_page) {
            platform::Nouvelle_page();
            y = 0;
        }
        double x = 0;
        const QStringList morceaux = p.texte.split(QLatin1Char('\t'));
        for (int i = 0; i < morceaux.size(); ++i) {
            // Moves to the next stop strictly after x: from 30 mm, 30 / 12.5 = 2.4 gives stop 3,
            // at 37.5, and from exactly 12.5 it goes to 25. The tiny addition keeps a rounding
            // error just below a stop from returning that same stop.
            if (i > 0) x = (std::floor(x / pas_tabulation + 1e-9) + 1) * pas_tabulation;
            if (!morceaux[i].isEmpty()) platform::Imprime_texte(x, y, morceaux[i]);
            // An empty piece, from a leading or doubled tab, adds no width, so the next tab moves
            // one full stop on.
            x += platform::Largeur_texte(morceaux[i]);
        }
        // An empty line still opens the document, so that a sheet of empty lines is a page.
        if (p.texte.isEmpty()) platform::Imprime_texte(0, y, QString());
        y += h;
    }
}

void Ouverture_word() { foundation::word_deja_ouvert = true; }

// Does nothing, so the flag set by Ouverture_word stays set.
void Fermeture_word() {}

}  // namespace formats
