// The label send of "A envoyer" and the formula versions it puts into production: only a label
// destination of the format ALL carries the formula, and the version is the sent label's own.
#include "label_delivery/sending/label_transfer.h"

#include <gtest/gtest.h>

#include "factories/record/factory_record.h"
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

TEST(MiseEnProduction, SeulementAvecUneDestinationAll) {
    const QStringList lignes{Ligne("E21001", "21000001", "11"), Ligne("E21002", "21000002", "12"),
                             Ligne("E21001", "21000001", "9")};
    const QStringList codes{"E21002", "E21001", "INCONNUE"};
    struct Cas {
        const char* type_vrac;
        const char* format_vrac;
        const char* type_sac;
        const char* format_sac;
        bool en_production;
    };
    for (const Cas& c : {Cas{"TEXTE", "ALL", "", "", true}, Cas{"EMAIL", "ALL", "", "", true},
                         Cas{"TEXTE", "LLB", "TEXTE", "ALL", true}, Cas{"FTP", "ALL", "", "", false},
                         Cas{"TEXTE", "KELPO", "NUTRICIEL", "", false}}) {
        auto& u = factories::usine;
        u.TYPE_DEST_ETIQ[1] = QString::fromLatin1(c.type_vrac);
        u.FORMAT_FICHIER_ETIQ_DEST[1] = QString::fromLatin1(c.format_vrac);
        u.TYPE_DEST_ETIQ[2] = QString::fromLatin1(c.type_sac);
        u.FORMAT_FICHIER_ETIQ_DEST[2] = QString::fromLatin1(c.format_sac);
        const std::vector<Version_formule> attendues =
            c.en_production ? std::vector<Version_formule>{{21000002, 12}, {21000001, 11}}
                            : std::vector<Version_formule>{};
        // The first line of a code gives the version; a code without a line gives none.
        EXPECT_EQ(Versions_mises_en_production(codes, lignes), attendues) << c.type_vrac << " " << c.format_vrac;
    }
}
