#include "supplementation/consumption/consumption.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "foundation/startup/globals.h"

using namespace supplementation;
using testsupport::Messages;

namespace {

// Goes through Ligne_liste_mp instead of spelling the padded text out, so the tests that read a
// line back use the same layout that the code writes.
QString Ligne(const char* nr, const char* nom, const char* code, const char* gestion, const char* usine) {
    transfer::Ligne_code_mp m;
    m.numero = QString::fromUtf8(nr);
    m.nom = QString::fromUtf8(nom);
    m.code = QString::fromUtf8(code);
    m.code_gestion = QString::fromUtf8(gestion);
    m.code_usine = QString::fromUtf8(usine);
    return Ligne_liste_mp(m);
}

// Three names begin with MAIS, but 1040 has no factory code, and 1031 has MAIS only in second
// place. A search that matched anywhere in the name, or that kept empty codes, would therefore
// return too much.
const QStringList lignes = {
    Ligne("1026", "MAIS GRAIN", "MP1026", "G1026", "M026"), Ligne("1027", "MAISON DU CHOIX", "MP1027", "G1027", "M027"),
    Ligne("1030", "BLE TENDRE", "MP1030", "G1030", "B030"), Ligne("1031", "PREMIX MAIS", "MP1031", "G1031", "P031"),
    Ligne("1040", "MAIS SANS CODE", "MP1040", "G1040", ""),
};

}  // namespace

// Fixed fields of 10, 50, 10, 10, 10; the factory code is read back from the end, the name from
// character 11.
TEST(Liste_mp, LignesAChampsFixes) {
    const QString l = lignes[0];
    // 10 + 50 + 10 + 10 + 10 = 90, which puts the code at 60, the management code at 70 and the
    // factory code in the last ten characters.
    EXPECT_EQ(l.size(), 90);
    EXPECT_EQ(l.left(10), QStringLiteral("1026      "));
    EXPECT_EQ(l.mid(60, 10), QStringLiteral("MP1026    "));
    EXPECT_EQ(l.mid(70, 10), QStringLiteral("G1026     "));
    EXPECT_EQ(Code_usine_ligne(l), QStringLiteral("M026"));
    EXPECT_EQ(Nom_ligne(l), QStringLiteral("MAIS GRAIN"));
    EXPECT_EQ(Renvoie_description(lignes, QStringLiteral("B030")), QStringLiteral("BLE TENDRE"));
    // An unknown factory code gives an empty description, not an error.
    EXPECT_EQ(Renvoie_description(lignes, QStringLiteral("X999")), QString());
}

// The typed text is the beginning of a name, star or not, in any case; a raw material without a
// factory code is never asked for.
TEST(Liste_mp, ChoixManuelParDebutDuNom) {
    const QStringList mais = {QStringLiteral("M026"), QStringLiteral("M027")};
    EXPECT_EQ(Codes_par_nom(lignes, QStringLiteral("MAIS")), mais);
    EXPECT_EQ(Codes_par_nom(lignes, QStringLiteral("MAIS*")), mais);
    EXPECT_EQ(Codes_par_nom(lignes, QStringLiteral(" mais* ")), mais);
    EXPECT_EQ(Codes_par_nom(lignes, QStringLiteral("MAIS G")), QStringList{QStringLiteral("M026")});
    EXPECT_EQ(Codes_par_nom(lignes, QStringLiteral("ORGE")), QStringList());
}

// The checks in their order, with the two windows' limits (366 and 350 days). Today: 14/12/2026.
TEST(Demande, PeriodeEtChoix) {
    // The current day is passed in, so the cases on the limits give the same result whatever day
    // the tests run.
    const QDate aujourdhui(2026, 12, 14);
    const struct {
        const char *du, *au;
        int jours_max;
        bool liste;
        int selection;
        const char *saisie, *message;
    } cas[] = {
        {"", "14/12/2026", 366, true, 1, "", "Saisissez une date début !"},
        {"01/12/2026", "3x/12", 366, true, 1, "", "Saisissez une date fin !"},
        {"01/12/2026", "15/12/2026", 366, true, 1, "", "Rien à contrôler dans le futur !"},
        {"10/12/2026", "09/12/2026", 366, true, 1, "", "La date de fin est antérieure à la date de début !"},
        {"13/12/2025", "14/12/2026", 366, true, 1, "", nullptr},  // 366 days
        {"12/12/2025", "14/12/2026", 366, true, 1, "", "Impossible de contrôler sur une période aussi longue !"},
        {"29/12/2025", "14/12/2026", 350, true, 1, "", nullptr},  // 350 days
        {"28/12/2025", "14/12/2026", 350, true, 1, "", "Impossible de contrôler sur une période aussi longue !"},
        {"14/12/2026", "14/12/2026", 350, true, 0, "", "Commencez par sélectionner des MP !"},
        {"14/12/2026", "14/12/2026", 350, false, 0, "   ",
         "Saisissez un code de MP ou le début du code suivi du caractère '*' !"},
        {"14/12/2026", "14/12/2026", 350, false, 0, " mais* ", nullptr},
    };
    // The messages are cleared for each case, so the texts compared below belong to that case
    // alone. The limit applies to the difference between the two dates, not to the number of days
    // counted inclusively: 13/12/2025 to 14/12/2026 is 366 and passes, one day earlier is 367 and
    // is refused.
    for (const auto& c : cas) {
        Messages::Efface();
        if (c.message) Messages::Repondre(platform::Reponse::Ok);
        // Built afresh for each case because Verifie_demande may rewrite the text typed in it.
        Demande_consommation d{QString::fromUtf8(c.du), QString::fromUtf8(c.au), c.liste, c.selection,
                               QString::fromUtf8(c.saisie)};
        const auto p = Verifie_demande(d, aujourdhui, c.jours_max);
        // A period comes back exactly when no message is expected; a refusal returns nothing.
        EXPECT_EQ(p.has_value(), c.message == nullptr) << c.du << " " << c.au;
        EXPECT_EQ(Messages::Textes(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.du << " " << c.au;
    }
    Demande_consommation d{QStringLiteral("01/12/2026"), QStringLiteral("14/12/2026"), false, 0,
                           QStringLiteral(" mais* ")};
    const auto p = Verifie_demande(d, aujourdhui, 350);
    ASSERT_TRUE(p);
    // The accepted text is trimmed and put in capitals in the request itself, and the star is
    // kept.
    EXPECT_EQ(d.saisie, QStringLiteral("MAIS*"));
    EXPECT_EQ(p->du, QDate(2026, 12, 1));
    EXPECT_EQ(p->au, aujourdhui);
}

// One code, several codes, prefixes: every value bound, a quote in a code stays a value.
TEST(Demande, FiltresDesComposants) {
    const auto un = Filtre_codes({QStringLiteral("M'026")});
    EXPECT_EQ(un.sql, QStringLiteral(" ECOMP_CMP = ?"));
    EXPECT_EQ(un.valeurs, QVariantList{QStringLiteral("M'026")});
    const auto deux = Filtre_codes({QStringLiteral("M026"), QStringLiteral("M027")});
    EXPECT_EQ(deux.sql, QStringLiteral(" ECOMP_CMP in (?,?)"));
    EXPECT_EQ(deux.valeurs.size(), 2);
    // No code at all gives an empty filter, which the caller can test with Vide, and not an "in
    // ()" that SQL would reject.
    EXPECT_TRUE(Filtre_codes({}).Vide());
    const auto prefixes = Filtre_prefixes({QStringLiteral("B"), QStringLiteral("P")});
    // The parentheses hold the alternatives together when the condition is joined to others with
    // "and". The % belongs to the bound value, not to the SQL text.
    EXPECT_EQ(prefixes.sql, QStringLiteral(" (ECOMP_CMP like ? or ECOMP_CMP like ?)"));
    EXPECT_EQ(prefixes.valeurs, (QVariantList{QStringLiteral("B%"), QStringLiteral("P%")}));
}

// Halves go up: 0.5 gives 1 and 12.5 gives 13, where rounding to the nearest even number would
// give 0 and 12. 12.49999 stays at 12, so the value must not be rounded to fewer decimals first.
TEST(Quantites, ArrondiAuKiloEtTextes) {
    const struct {
        double kilos, arrondi;
    } cas[] = {{12.5, 13}, {12.4, 12}, {12.49999, 12}, {0.5, 1}, {0, 0}, {850.6, 851}};
    for (const auto& c : cas) EXPECT_EQ(Arrondi_kg(c.kilos), c.arrondi) << c.kilos;
    // A quantity may arrive as text, with a comma or a point and spaces around it, or as a number
    // already.
    EXPECT_EQ(Quantite(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(Quantite(QStringLiteral(" 7.25 ")), 7.25);
    EXPECT_EQ(Quantite(QVariant(3.5)), 3.5);
    EXPECT_EQ(Texte_quantite(19.75), QStringLiteral("19.75"));
    EXPECT_EQ(Texte_quantite(13), QStringLiteral("13"));
}

// Batches of one formula with the same raw materials in the same order make one line (quantities
// and totals summed); another set, another order or another formula make their own lines; a batch
// with four of the chosen raw materials keeps all four; two mixes of one batch are two batches.
TEST(Par_formule, LotsRegroupesParFormuleEtSupplementations) {
    // The last argument is the total of the whole batch, repeated on each of its components.
    const auto c = [](const char* f, const char* lot, int mel, const char* mp, double kg, double total) {
        return Composant_conso{
            QString::fromLatin1(f), QString::fromLatin1(lot), mel, QString::fromLatin1(mp), kg, total};
    };
    const std::vector<Composant_conso> composants = {
        c("110312", "L01", 1, "M1", 2, 1000), c("110312", "L01", 1, "CU", 1, 1000),
        c("110312", "L02", 1, "M1", 3, 2000), c("110312", "L02", 1, "CU", 1.5, 2000),
        c("110312", "L03", 1, "M1", 4, 500),  c("110312", "L03", 2, "M1", 4, 500),
        c("110312", "L04", 1, "CU", 1, 800),  c("110312", "L04", 1, "M1", 1, 800),
        c("220400", "L05", 1, "A1", 1, 900),  c("220400", "L05", 1, "A2", 2, 900),
        c("220400", "L05", 1, "A3", 3, 900),  c("220400", "L05", 1, "A4", 4, 900),
    };
    const auto lignes = Regroupe_par_formule(composants);
    // Lines come back in the order of their keys, not of the batches: L04 is the last batch of
    // 110312 read, yet its CU+M1 comes first.
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0].Cle(), QStringLiteral("110312CU+M1"));
    EXPECT_EQ(lignes[0].total, 800);
    EXPECT_EQ(lignes[1].Cle(), QStringLiteral("110312M1"));
    EXPECT_EQ(lignes[1].supplementations[0].second, 8);  // the two mixes of L03
    // 500 + 500: each mix brings its own total.
    EXPECT_EQ(lignes[1].total, 1000);
    EXPECT_EQ(lignes[2].Cle(), QStringLiteral("110312M1+CU"));
    EXPECT_EQ(lignes[2].supplementations,
              (std::vector<std::pair<QString, double>>{{QStringLiteral("M1"), 5}, {QStringLiteral("CU"), 2.5}}));
    // 1000 + 2000. The total counts once per batch; adding it for each component would give 6000.
    EXPECT_EQ(lignes[2].total, 3000);
    EXPECT_EQ(lignes[3].Cle(), QStringLiteral("220400A1+A2+A3+A4"));
    ASSERT_EQ(lignes[3].supplementations.size(), 4u);
    EXPECT_EQ(lignes[3].supplementations[3].second, 4);
    EXPECT_EQ(lignes[3].total, 900);
}

// CONSOS_SUPPL.XLS byte for byte: Windows-1252, CR LF, tabs after every field.
TEST(Export, FichierConsosSuppl) {
    const QString chemin = testsupport::Chemin("CONSOS_SUPPL.XLS");
    ASSERT_TRUE(Exporte_consommations(chemin, QStringLiteral("Consommation de supplémentations"),
                                      QStringLiteral("01/12/2026"), QStringLiteral("14/12/2026"),
                                      {QStringLiteral("Code"), QStringLiteral("Nom"), QStringLiteral("Qté")},
                                      {{QStringLiteral("M026"), QStringLiteral("MAIS GRAIN"), QStringLiteral("13")},
                                       {QString(), QStringLiteral("Total"), QStringLiteral("13")}}));
    // The title is put in capitals, accented letters included, while the headings keep their case.
    // The numbering column is added by the export, with a space after each number. In these
    // literals a hex escape runs on through any hex digit that follows it, so text starting with a
    // digit or with A to F must go in a separate literal.
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("CONSOMMATION DE SUPPL\xC9MENTATIONS\r\n"
                                                           "du 01/12/2026 au 14/12/2026\r\n"
                                                           "N\xB0\tCode\tNom\tQt\xE9\t\r\n"
                                                           "1 \tM026\tMAIS GRAIN\t13\t\r\n"
                                                           "2 \t\tTotal\t13\t\r\n"));
    // A folder that cannot be written: said, and nothing claimed.
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Exporte_consommations(testsupport::Chemin("absent/CONSOS_SUPPL.XLS"), QStringLiteral("T"), QString(),
                                       QString(), {QStringLiteral("Code")}, {}));
    // value(0) gives an empty string when no message was shown, so the check fails cleanly instead
    // of reading past the end of the list.
    EXPECT_TRUE(Messages::Textes().value(0).startsWith(QStringLiteral("Impossible d'écrire le fichier ")));
}
