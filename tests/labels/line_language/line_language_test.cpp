#include "labels/line_language/line_language.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/site_config.h"
#include "labels/print_state/print_state.h"
#include "platform/system/clock.h"

using namespace labels;
using testsupport::Messages;
using testsupport::Saisies;

namespace {

// The print date is 31 January, the clock says Saturday 14 March 2026 at 09:05:07.
const QDate jour_edition(2026, 1, 31);
const QDateTime maintenant(QDate(2026, 3, 14), QTime(9, 5, 7));

QString Interprete(const QString& texte, bool passer = false, const QString& site = QStringLiteral("27")) {
    Reponses_champs reponses;
    return Interprete_texte_etiquette(texte, passer, {jour_edition, maintenant, site}, reponses);
}

}  // namespace

TEST(LangageLigne, TableDesFormes) {
    struct Cas {
        const char* texte;
        const char* attendu;
        bool passer = false;
        const char* site = "27";
    };
    const Cas cas[] = {
        // "#DD/M<n>...#": the print date plus n months.
        {"A consommer avant le #DD/M1/YY#", "A consommer avant le 28/02/26"},  // 31 January + 1 month
        {"#DD/MM/YYYY#", "31/01/2026"},
        {"#dd/m3/yy# et #DD/MM/YYYY#", "30/04/26 et 31/01/2026"},
        {"#dd/m3/yy# et #DD/MM/YYYY#", "30/04/26 et #31/01/2026#", true},  // skip flag: one form a step
        {"#DD/MX/YY#", "31/01/26"},                                        // neither digit nor M: no shift
        // "DATE(format)": the clock in that format; "24MI" is dropped.
        {"Imprimé le DATE(dd/mm/yyyy hh:nn)", "Imprimé le 14/03/2026 09:05"},
        {"DATE(DD/MM/YY HH24MI)", "14/03/26 09"},
        {"DATE(yyyymmdd) DATE(hh:nn:ss)", "20260314 09:05:07"},
        // "DD/MM/YY" with its offsets.
        {"Fabriqué le DD/MM/YY, lot 12", "Fabriqué le 31/01/26, lot 12"},
        {"DLUO : DD/MM/YY + 6 M", "DLUO : 31/07/26"},
        {"DLUO : DD/MM/YYYY + 15 D", "DLUO : 15/02/2026"},
        {"dd/mm/yy+6m suite", "31/07/26 suite"},
        {"DD/MM/YY + 1 Q", "30/04/26"},  // quarters
        {"DD/MM/YY + 2 W", "02/02/26"},  // W and Y count days
        {"DD/MM/YY + 2 y", "02/02/26"},
        {"DD/MM/YY + 36 H", "01/02/26"},
        {"DD/MM/YY + 2880 N", "02/02/26"},
        {"DD/MM/YY + 86400 S", "31/01/26 + 86400 S"},  // beyond 16 bits: no offset, the text stays
        {"DD/MM/YY + 3", "30/04/26"},                  // the line ends: months
        {"DD/MM/YY + 6 X", "31/01/26 + 6 X"},          // unknown unit: the text stays to be seen
        {"DD/MM/YY + M", "31/01/26 + M"},              // no number
        {"DD/MM/YY 6 M", "31/01/26 6 M"},              // no "+": no offset
        {"[S]DD/MM/YY et DD/MM/YY", "31/01/26 et 31/01/26"},
        // Site 62 names its months.
        {"DD/MM/YY", "31 janv. 26", false, "62"},
        {"DD/MM/YYYY + 1 M", "28 févr. 2026", false, "62"},
        {"MM/YYYY", "janv. 2026", false, "62"},
        {"/YY", "janv. 26", false, "62"},
        // "MM/YY": month and year; an "M" before goes with it.
        {"A utiliser avant MM/YY + 5 M", "A utiliser avant 06/26"},
        {"MMM/YYYY", "01/2026"},
        // "/YY": a whole date; "//" first becomes "/".
        {"Lot /YY", "Lot 31/01/26"},
        {"DD/MM//YY + 1 M", "28/02/26"},
        {"http://a/YY", "http:/a31/01/26"},
        {"http://feru.fr", "http://feru.fr"},  // no "/YY": the "//" stay
        // "[S]" left over is removed.
        {"Texte [s] fin", "Texte  fin"},
        // "DDMMYY" and its longer forms: the clock, each where it stands.
        {"Lot DDMMYY", "Lot 140326"},
        {"DDMMYYHH", "14032609"},
        {"DDMMYYHHMM", "1403260905"},
        {"DDMMYYHHMMSS", "140326090507"},
        {"DDMMYYHH24MI", "1403260905"},
        {"DDMMYY - DDMMYYHH", "140326 - 14032609"},
        {"Lot DDMMYY", "Lot DDMMYY", true},  // not with the skip flag
        // "§" fields that are not asked.
        {"Texte §INCONNU fin", "Texte fin"},
        {"Texte §INCONNU.", "Texte "},
        {"Lot : §LOT", "", true},  // skip flag: the line goes and nothing is asked
        {"A consommer avant §DD/MM/YY + 6 M", "", true},
        // Text without forms is left alone, odd characters and all.
        {"Protéine brute          16.5 %", "Protéine brute          16.5 %"},
        {"BARCODE(123) ñ {x}\\", "BARCODE(123) ñ {x}\\"},
        {"", ""},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(Interprete(QString::fromUtf8(c.texte), c.passer, QString::fromLatin1(c.site)),
                  QString::fromUtf8(c.attendu))
            << c.texte << (c.passer ? " (passer)" : "") << " site " << c.site;
    }
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

TEST(LangageLigne, DateMalConstruite) {
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Interprete(QStringLiteral("A consommer avant #DD/M1/YY sans fin")),
              QStringLiteral("A consommer avant 28/02/26"));
    EXPECT_EQ(Interprete(QStringLiteral("Le DATE(dd/mm et la suite")), QStringLiteral("Le "));
    EXPECT_EQ(
        Messages::Textes(),
        QStringList(
            {QStringLiteral("Attention, la date dans la ligne 'A consommer avant #DD/M1/YY sans fin est mal "
                            "construite !"),
             QStringLiteral("Attention, la date dans la ligne 'Le DATE(dd/mm et la suite est mal construite !")}));
}

TEST(LangageLigne, DateConfirmeeDemandeeUneFoisParEtiquette) {
    Reponses_champs reponses;
    const Contexte_ligne_etiquette contexte{jour_edition, maintenant, QStringLiteral("27")};
    Saisies::Repondre(QStringLiteral("15/08/26"));
    EXPECT_EQ(Interprete_texte_etiquette(QStringLiteral("Péremption §DD/MM/YY + 6 M"), false, contexte, reponses),
              QStringLiteral("Péremption 15/08/26"));
    ASSERT_EQ(Saisies::Affichees().size(), 1u);
    EXPECT_EQ(Saisies::Affichees()[0].invite, QStringLiteral("Confirmez le champ Péremption  : "));
    EXPECT_EQ(Saisies::Affichees()[0].defaut, QStringLiteral("31/07/26"));
    EXPECT_EQ(reponses.nb_reponses, 1);

    // The next copy of the label: the ordinals start again, the answer is reused.
    reponses.no_champ_courant = 0;
    reponses.lot_saisi = false;
    EXPECT_EQ(Interprete_texte_etiquette(QStringLiteral("Péremption §DD/MM/YY + 6 M"), false, contexte, reponses),
              QStringLiteral("Péremption 15/08/26"));
    EXPECT_EQ(Saisies::Affichees().size(), 1u);
}

TEST(LangageLigne, ChampsSaisis) {
    Reponses_champs reponses;
    const Contexte_ligne_etiquette contexte{jour_edition, maintenant, QStringLiteral("27")};
    const auto I = [&](const char* texte) {
        return Interprete_texte_etiquette(QString::fromUtf8(texte), false, contexte, reponses);
    };
    // Cancelled: an empty answer. What is typed is never read as forms.
    Saisies::Repondre({QStringLiteral("A-12"), std::nullopt, QStringLiteral("§DESCR DD/MM/YY"), QStringLiteral("4")});
    EXPECT_EQ(I("Lot : §LOT. Fin"), QStringLiteral("Lot : A-12 Fin"));
    EXPECT_EQ(I("Lot interne §LOT"), QString());  // a second batch field in the same drawing
    EXPECT_EQ(I("Commande §ORDNR"), QStringLiteral("Commande "));
    EXPECT_EQ(I("§DESCR"), QStringLiteral("§DESCR DD/MM/YY"));
    EXPECT_EQ(I("Durée §DUREEM mois"), QStringLiteral("Durée 4mois"));
    EXPECT_EQ(Saisies::Invites(), QStringList({QStringLiteral("Entrez le n° de lot de cette étiquette : "),
                                               QStringLiteral("Entrez le numéro de commande : "),
                                               QStringLiteral("Entrez la description de cette étiquette : "),
                                               QStringLiteral("Entrez la durée en mois : ")}));
    EXPECT_EQ(Saisies::Affichees()[0].titre, QStringLiteral("N° lot étiquette"));
    EXPECT_EQ(Saisies::Affichees()[0].defaut, QString());

    // The next copy gets the same lines without a question, the second batch line dropped again.
    reponses.no_champ_courant = 0;
    reponses.lot_saisi = false;
    EXPECT_EQ(I("Lot : §LOT. Fin"), QStringLiteral("Lot : A-12 Fin"));
    EXPECT_EQ(I("Lot interne §LOT"), QString());
    EXPECT_EQ(I("Commande §ORDNR"), QStringLiteral("Commande "));
    EXPECT_EQ(I("§DESCR"), QStringLiteral("§DESCR DD/MM/YY"));
    EXPECT_EQ(I("Durée §DUREEM mois"), QStringLiteral("Durée 4mois"));
    EXPECT_EQ(Saisies::Affichees().size(), 4u);

    Saisies::Repondre({QStringLiteral("12 kg"), QStringLiteral("30")});
    EXPECT_EQ(I("§QUANTITE §DUREEJ jours"), QStringLiteral("12 kg30jours"));
    EXPECT_EQ(Saisies::Invites().mid(4),
              QStringList({QStringLiteral("Entrez la quantité : "), QStringLiteral("Entrez la durée en jour : ")}));
}

TEST(LangageLigne, LotObligatoireDuSite41) {
    Reponses_champs reponses;
    Saisies::Repondre({QStringLiteral("  "), std::nullopt, QStringLiteral("140326-B")});
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Interprete_texte_etiquette(QStringLiteral("N° lot : §LOT_NR"), false,
                                         {jour_edition, maintenant, QStringLiteral("41")}, reponses),
              QStringLiteral("N° lot : 140326-B"));
    ASSERT_EQ(Saisies::Affichees().size(), 3u);
    EXPECT_EQ(Saisies::Affichees()[0].defaut, QStringLiteral("140326"));  // today, not the print date
    EXPECT_EQ(Messages::Textes(), QStringList(2, QStringLiteral("Le n° de lot est obligatoire !")));
    EXPECT_TRUE(reponses.lot_saisi);
}

TEST(LangageLigne, SurLEtatDImpression) {
    // The print state of the label station: the print date, the clock, the factory's site and the
    // answers of the print.
    platform::Fixe_horloge(maintenant);
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("62");
    EXPECT_EQ(Interprete_ligne_etiquette(QStringLiteral("DD/MM/YY"), false), QStringLiteral("14 mars 26"));
    date_edition = jour_edition;
    EXPECT_EQ(Interprete_ligne_etiquette(QStringLiteral("DD/MM/YY"), false), QStringLiteral("31 janv. 26"));

    Saisies::Repondre(QStringLiteral("L7"));
    EXPECT_EQ(Interprete_ligne_etiquette(QStringLiteral("Lot §LOT"), false), QStringLiteral("Lot L7"));
    EXPECT_TRUE(lot_saisi);
    EXPECT_EQ(no_champ_courant, 1);
    EXPECT_EQ(nb_reponses_champs, 1);
    EXPECT_EQ(reponses_champs, QStringList(QStringLiteral("L7")));
}

TEST(LangageLigne, TexteDesDocuments) {
    platform::Fixe_horloge(maintenant);
    date_edition = jour_edition;
    const QString ligne = QStringLiteral("Protéine brute          16.5 %          {x} \\ ñ DD/MM/YY BARCODE(12)");
    EXPECT_EQ(Renvoie_texte_ligne_etiquette(ligne, false, Forme_document::Texte),
              QStringLiteral("Protéine brute\t16.5 %\t{x} \\ Alpha 31/01/26 BARCODE(12)"));
    // RTF: a real tab control word, and the text escaped (the mended "\TAB ").
    EXPECT_EQ(Renvoie_texte_ligne_etiquette(ligne, false, Forme_document::Rtf),
              QStringLiteral("Prot\\'e9ine brute\\tab 16.5 %\\tab \\{x\\} \\\\ Alpha 31/01/26 BARCODE(12)"));
    // The site decides: a word processor types plain text, the RTF writer takes RTF.
    foundation::configuration_site.WORD_PRESENT = true;
    EXPECT_EQ(Renvoie_texte_ligne_etiquette(QStringLiteral("é          1"), false), QStringLiteral("é\t1"));
    foundation::configuration_site.WORD_PRESENT = false;
    EXPECT_EQ(Renvoie_texte_ligne_etiquette(QStringLiteral("é          1"), false), QStringLiteral("\\'e9\\tab 1"));
    // Only runs of exactly the first run's length become tabs.
    EXPECT_EQ(Renvoie_texte_ligne_etiquette(QStringLiteral("a            b            c          d"), false,
                                            Forme_document::Texte),
              QStringLiteral("a\tb\tc          d"));
    // A DATE( form the skip flag left is written too, "dd/mm/yyyy" when its format is blank.
    EXPECT_EQ(Renvoie_texte_ligne_etiquette(QStringLiteral("DATE(dd/mm) DATE( )"), true, Forme_document::Texte),
              QStringLiteral("14/03 14/03/2026"));
}
