// The formula versions a label send of "A envoyer" puts into production: those of the labels whose
// formula went with them (an ALL destination, label_formats_test), each the sent label's own.
#include "label_delivery/sending/label_transfer.h"

#include <gtest/gtest.h>

#include "transfer/lists/list_lines.h"

using namespace label_delivery;

namespace {

QString Ligne(const char* code, const char* formule, const char* version) {
    transfer::Ligne_etiquette l;
    l.code_produit = QString::fromLatin1(code);
    l.nom_produit = QStringLiteral("ALIMENT ") + l.code_produit;
    l.numero_formule = QString::fromLatin1(formule);
    l.numero_etiquette = QStringLiteral("500001");
    l.version_produite = QString::fromLatin1(version);
    l.langue = QStringLiteral("FR");
    return transfer::Ligne_liste_etiquettes(l);
}

}  // namespace

TEST(MiseEnProduction, VersionDeLaPremiereLigneDeChaqueCode) {
    const QStringList lignes{Ligne("E21001", "21000001", "11"), Ligne("E21002", "21000002", "12"),
                             Ligne("E21001", "21000001", "9")};
    // The first line of a code gives the version; a code without a line gives none.
    EXPECT_EQ(Versions_mises_en_production({"E21002", "E21001", "INCONNUE"}, lignes),
              (std::vector<Version_formule>{{21000002, 12}, {21000001, 11}}));
    EXPECT_TRUE(Versions_mises_en_production({}, lignes).empty());
}
