/*
 * Checks how `Remplit_champs_masque` replaces the § fields of a label text, either from a context
 * or from answers typed in dialogs. Each test that expects a dialog queues its answers in
 * `Saisies` and `Messages` first, runs the replacement, then reads back which prompts and messages
 * were shown. Those recordings are shared state, so a test with several scenarios clears them in
 * between.
 */
#include "labels/label_printing/mask_fields.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "labels/print_state/print_state.h"

using namespace labels;
using testsupport::Messages;
using testsupport::Saisies;

namespace {

// The values go in by position. The date is the "today" that the date and batch number tests
// compare with, so changing it moves their limits.
Contexte_champs_masque Contexte(const QString& site = QStringLiteral("27")) {
    return {QStringLiteral("3760000010001"),
            QStringLiteral("F210000S"),
            QStringLiteral("TRUIE GESTANTE"),
            QDate(2026, 12, 14),
            QDateTime(QDate(2026, 12, 14), QTime(9, 5)),
            site};
}

QString Remplit(const QString& texte, const QString& site = QStringLiteral("27")) {
    // New for each call, so no batch number entered for one label reaches the next.
    Saisies_champs_masque saisies;
    return Remplit_champs_masque(texte, Contexte(site), saisies);
}

}  // namespace

TEST(ChampsMasque, ChampsSansQuestion) {
    struct Cas {
        const char* texte;
        const char* attendu;
    };
    // §CODE is also the start of §CODEBARRE: replacing it first would turn the third text into
    // "F210000SBARRE / §CODE". §DATE is written year first, so 14/12/2026 gives 261214.
    const Cas cas[] = {
        {"Code : §CODE", "Code : F210000S"},
        {"§codebarre", "3760000010001"},  // letters in any case
        {"§CODEBARRE / §CODE", "3760000010001 / F210000S"},
        {"Edition §DATE", "Edition 261214"},
        {"Le §NOW", "Le 14/12/2026 09:05"},
        {"§NOM (§CODE)", "TRUIE GESTANTE (F210000S)"},
        {"§CODE §CODE", "F210000S §CODE"},  // the first occurrence only
        {"Sans champ", "Sans champ"},
    };
    for (const Cas& c : cas) EXPECT_EQ(Remplit(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;
    EXPECT_TRUE(Saisies::Affichees().empty());
}

TEST(ChampsMasque, UneValeurNEstJamaisLueCommeUnChamp) {
    Contexte_champs_masque c = Contexte();
    // Inserted text must not be scanned again, whether it comes from the context or, below, from a
    // typed answer.
    c.nom_produit = QStringLiteral("§CODE §QTE");
    Saisies_champs_masque saisies;
    EXPECT_EQ(Remplit_champs_masque(QStringLiteral("§NOM"), c, saisies), QStringLiteral("§CODE §QTE"));
    Saisies::Repondre(QStringLiteral("§NOM"));
    EXPECT_EQ(Remplit_champs_masque(QStringLiteral("Client : §QUOI"), c, saisies), QStringLiteral("Client : §NOM"));
    // The label text in front of §QUOI serves as its prompt.
    EXPECT_EQ(Saisies::Invites(), QStringList{QStringLiteral("Client : ")});
}

TEST(ChampsMasque, CommentaireDeQuatreVingtsCaracteresAuPlus) {
    // One character over the limit, then exactly at it: only the first answer brings up a message,
    // and the question is asked again.
    Saisies::Repondre({QString(81, u'x'), QString(80, u'y')});
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Remplit(QStringLiteral("[§COMMENT]")), QStringLiteral("[") + QString(80, u'y') + QStringLiteral("]"));
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Le commentaire ne peut dépasser 80 caractères")});
    // Stops the test here if a dialog is missing, since the next lines index the list.
    ASSERT_EQ(Saisies::Affichees().size(), 2u);
    EXPECT_EQ(Saisies::Affichees()[0].invite, QStringLiteral("Entrez le commentaire de cette étiquette : "));
    EXPECT_EQ(Saisies::Affichees()[0].titre, QStringLiteral("Commentaire"));
}

TEST(ChampsMasque, DatesRefuseesPuisAcceptees) {
    // Not a date, then not in the future, then accepted.
    Saisies::Repondre({std::nullopt, QStringLiteral("14/12/2026"), QStringLiteral("31/01/27")});
    // One reply for each refusal; the accepted date shows no message.
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Remplit(QStringLiteral("A consommer avant le §DATEP")),
              QStringLiteral("A consommer avant le 31/01/2027"));
    EXPECT_EQ(Messages::Textes(), (QStringList{QStringLiteral("Entrez une date !"),
                                               QStringLiteral("La date de péremption n'est pas dans le futur !")}));
    EXPECT_EQ(Saisies::Affichees()[0].titre, QStringLiteral("Date de péremption"));
    // Without this, the lists compared below would still hold the expiry date's messages and
    // prompts.
    Messages::Efface();
    Saisies::Efface();

    // Today is accepted as a manufacturing date, though it was refused above as an expiry date.
    Saisies::Repondre({QStringLiteral("15/12/2026"), QStringLiteral("14/12/2026")});
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Remplit(QStringLiteral("Fabriqué le §DATEF")), QStringLiteral("Fabriqué le 14/12/2026"));
    EXPECT_EQ(Messages::Textes(),
              QStringList{QStringLiteral("La date de fabrication ne peut pas être plus tard qu'aujourd'hui !")});
    EXPECT_EQ(Saisies::Invites(), (QStringList{QStringLiteral("Entrez la date de fabrication : "),
                                               QStringLiteral("Entrez la date de fabrication : ")}));
}

TEST(ChampsMasque, QuantitePositive) {
    // Text and zero are refused with different messages; the spaces around 25 are dropped.
    Saisies::Repondre({QStringLiteral("beaucoup"), QStringLiteral("0"), QStringLiteral(" 25 ")});
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Remplit(QStringLiteral("§QTE kg")), QStringLiteral("25 kg"));
    EXPECT_EQ(Messages::Textes(), (QStringList{QStringLiteral("Entrez une quantité !"),
                                               QStringLiteral("La quantité doit être non nulle et positive !")}));
}

TEST(ChampsMasque, QuoiReposeTantQueLaReponseEstVide) {
    // Blank and cancelled answers both repeat the question, with no message.
    Saisies::Repondre({QStringLiteral("  "), std::nullopt, QStringLiteral(" Ferme du Bois ")});
    EXPECT_EQ(Remplit(QStringLiteral("Livré à : §QUOI.")), QStringLiteral("Livré à : Ferme du Bois."));
    EXPECT_EQ(Saisies::Invites(), QStringList(3, QStringLiteral("Livré à : ")));
}

TEST(ChampsMasque, LotDemandeUneFoisParEtiquette) {
    // Shared by both calls: the second takes L2612 from it without asking, although only one
    // answer is queued.
    Saisies_champs_masque saisies;
    Saisies::Repondre(QStringLiteral("L2612"));
    EXPECT_EQ(Remplit_champs_masque(QStringLiteral("Lot §LOT"), Contexte(), saisies), QStringLiteral("Lot L2612"));
    EXPECT_EQ(Remplit_champs_masque(QStringLiteral("§lot"), Contexte(), saisies), QStringLiteral("L2612"));
    EXPECT_EQ(Saisies::Affichees().size(), 1u);
    EXPECT_EQ(Saisies::Affichees()[0].titre, QStringLiteral("N° lot étiquette"));
    EXPECT_TRUE(lot_saisi);

    // Site 41 proposes today and must have one; site 48 has no batch number field.
    Saisies::Efface();
    // The empty answer is refused even though a default is proposed. That default is the context's
    // date, day first: 141226.
    Saisies::Repondre({QString(), QStringLiteral("141226")});
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Remplit(QStringLiteral("Lot §LOT"), QStringLiteral("41")), QStringLiteral("Lot 141226"));
    EXPECT_EQ(Saisies::Affichees()[0].defaut, QStringLiteral("141226"));
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Le n° de lot est obligatoire !")});
    // No answer is queued: the whole field is replaced by nothing and the space before it stays.
    EXPECT_EQ(Remplit(QStringLiteral("Lot §LOT_NR"), QStringLiteral("48")), QStringLiteral("Lot "));
}
