// The outside databases of the demo: one demo factory takes its formulas into the import tables of
// the factory system MOVANE, a stand-in file MOVANE.DB in the demo's folder, instead of a file, and
// its labels into the label table of the same system.
#include <QDir>
#include <QFile>

#include "app/demo.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/outside_schemas.h"
#include "label_delivery/outside_tables/label_rows.h"
#include "platform/database/database.h"

namespace app {

namespace {
inline constexpr int16_t usine_movane = 7;
}

void Complete_usine_demo(int16_t code_usine, const QString& dossier) {
    if (code_usine != usine_movane) return;
    auto& usine = factories::usine;
    usine.TYPE_DEST = QStringLiteral("NUTRICIEL");
    usine.DSN_DEST = dossier + QStringLiteral("MOVANE.DB");
    usine.UID_DEST = QStringLiteral("movane");
    usine.PWD_DEST = QStringLiteral("movane");
    usine.MULTIPLICATION_POURCENT_MOVANE = 1;
    usine.FORMAT_FICHIER_FORM_DEST = QString();
    usine.CHEMIN_FICHIER_FORM_DEST = QString();
    usine.NOM_FICHIER_FORM_DEST = QString();
    // Its labels go as rows into the label table of the same system, and as documents, whatever
    // their sequence, to its sales representatives.
    usine.TYPE_DEST_ETIQ[1] = QStringLiteral("NUTRICIEL");
    usine.DSN_DEST_ETIQ[1] = usine.DSN_DEST;
    usine.UID_DEST_ETIQ[1] = usine.UID_DEST;
    usine.PWD_DEST_ETIQ[1] = usine.PWD_DEST;
    usine.FORMAT_FICHIER_ETIQ_DEST[1] = QString();
    usine.CHEMIN_FICHIER_ETIQ_DEST[1] = QString();
    usine.NOM_FICHIER_ETIQ_DEST[1] = QString();
    usine.ENVOI_AUTO_FICHIER_DOC = true;
    factories::destinations_sequences = {
        {QStringLiteral(" TOUS"), dossier + QStringLiteral("TEMP/livraisons/PONTIVY/documents/"), false}};
    factories::nb_destinations_sequences = 1;
}

bool Cree_bases_exterieures_demo(const QString& dossier, QString& erreur) {
    // The file server's share where KAPLUND picks its files up (PARTAGE_KAPLUND).
    QDir().mkpath(dossier + QStringLiteral("TEMP/partage/programmes/kaplund"));
    const QString chemin = dossier + QStringLiteral("MOVANE.DB");
    QFile::remove(chemin);
    try {
        auto movane = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("movane"));
        formats::Cree_tables_movane(*movane);
        // The label table of the same system, for a label destination of the channel NUTRICIEL.
        label_delivery::Cree_table_impetiq(*movane);
        movane->Ferme();
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("la base MOVANE.DB ne peut être créée : ") + e.description;
        return false;
    }
    return true;
}

}  // namespace app
