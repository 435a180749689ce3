// The outside databases of the demo: one demo factory takes its formulas into the import tables of
// the factory system MOVANE, a stand-in file MOVANE.DB in the demo's folder, instead of a file, and
// its labels into the label table of the same system. Its production system, in the same base,
// takes the formulas into its own import tables too, where the formula check reads how they stand.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "app/demo.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/outside_schemas.h"
#include "label_delivery/outside_tables/label_rows.h"
#include "platform/database/database.h"
#include "platform/database/transaction.h"
#include "platform/text/textfile.h"

namespace app {

namespace {
inline constexpr int16_t usine_movane = 7;
inline constexpr int site_movane = 27;
}  // namespace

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
    // Its production system takes the formulas too, into its import tables in the same base.
    usine.TYPE_DEST_USINE = QStringLiteral("QIR");
    usine.DSN_DEST_USINE = usine.DSN_DEST;
    usine.UID_DEST_USINE = usine.UID_DEST;
    usine.PWD_DEST_USINE = usine.PWD_DEST;
    usine.BASE_DEST_USINE = usine.UID_DEST;
    usine.FORMAT_FICHIER_FORM_DEST_USINE = QString();
    usine.CHEMIN_FICHIER_FORM_DEST_USINE = QString();
    usine.NOM_FICHIER_FORM_DEST_USINE = QString();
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
    const QString chemin = dossier + QStringLiteral("MOVANE.DB");
    if (!platform::Cree_dossier(dossier + QStringLiteral("TEMP/partage/programmes/kaplund")) ||
        !platform::Efface_fichier(chemin)) {
        erreur = QStringLiteral("les bases extérieures ne peuvent être préparées : ") + platform::Erreur_ecriture();
        return false;
    }
    try {
        auto movane = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("movane"));
        formats::Cree_tables_movane(*movane);
        formats::Cree_tables_import(*movane);
        // The label table of the same system, for a label destination of the channel NUTRICIEL.
        label_delivery::Cree_table_impetiq(*movane);
        movane->Ferme();
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("la base MOVANE.DB ne peut être créée : ") + e.description;
        return false;
    }
    return true;
}

bool Remplit_imports_demo(const QString& dossier, QString& erreur) {
    try {
        auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                       QStringLiteral("ORBEN"));
        auto movane = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("MOVANE.DB"),
                                                                  QStringLiteral("movane"));
        const QString site = QString::number(site_movane);
        platform::Transaction transaction(*movane);
        // Every version sent, the day it went into production (01/01/2000 marks a version recorded
        // as produced without being sent), the latest sends first.
        auto versions = formulation->Requete(
            QStringLiteral("select SP.NR, coalesce(T.DESCR, SP.NM), P.VE_NR, P.VE_NR_TOON, P.DT_PD from SP join ST_PFO "
                           "P on P.SP_NR = SP.NR left join SP_TAAL T on T.SP_NR = SP.NR and T.TAAL_CODE = 'FR' where "
                           "SP.SY_NR = ? and SP.LA = 1 and P.DT_PD > '2001-01-01' order by P.DT_PD desc, SP.NR, "
                           "P.VE_NR"),
            {site_movane});
        for (int rang = 0; !versions->Fin(); versions->Suivant(), ++rang) {
            const QString code = versions->Valeur(0).toString();
            const QDateTime envoi =
                QDateTime(QDate::fromString(versions->Valeur(4).toString().left(10), Qt::ISODate), QTime(0, 0));
            // The production system has taken every version but the last two sent.
            const int etat = rang < 2 ? 0 : 10;
            auto composants = formulation->Requete(
                QStringLiteral("select G.GS_NR_BASIS, coalesce(T.DESCR, GS.NM), G.AANDEEL from ST_PFO_GS G join GS on "
                               "GS.NR = G.GS_NR_BASIS left join GS_TAAL T on T.GS_NR = GS.NR and T.TAAL_CODE = 'FR' "
                               "where G.SP_NR = ? and G.VE_NR = ? order by G.AANDEEL desc, G.GS_NR_BASIS"),
                {versions->Valeur(0), versions->Valeur(2)});
            int nb_composants = 0;
            for (; !composants->Fin(); composants->Suivant(), ++nb_composants)
                movane->Execute_une_ligne(
                    QStringLiteral("INSERT INTO Import_formule_comp (IFCOMP_CUSI,IFCOMP_CODE,IFCOMP_IND,"
                                   "IFCOMP_CMP,IFCOMP_LMP,IFCOMP_PCT,IFCOMP_SOCIETE) VALUES "
                                   "(?,?,?,?,?,?,'OU')"),
                    {site, code, versions->Valeur(3), composants->Valeur(0).toString(),
                     composants->Valeur(1).toString().trimmed(), composants->Valeur(2).toDouble()});
            movane->Execute_une_ligne(
                QStringLiteral("INSERT INTO Import_formule (IF_CUSI,IF_CODE,IF_IND,IF_LIB,IF_NB_COMP,"
                               "IF_SOCIETE,IF_DATE,IF_ETAT) VALUES (?,?,?,?,?,'OU',?,?)"),
                {site, code, versions->Valeur(3), versions->Valeur(1).toString().trimmed().left(50), nb_composants,
                 envoi, etat});
        }
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("les formules déjà envoyées à PONTIVY ne peuvent être écrites : ") + e.description;
        return false;
    }
    return true;
}

}  // namespace app
