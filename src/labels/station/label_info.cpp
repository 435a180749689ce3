/*
 * Tells the user in a message box which product a label belongs to. Affiche_info_etiquette chooses
 * by origin: Info_fichier reads the first line of a label file, while Info_orben completes the
 * name and version from the stored label, then queries the destination base through
 * Lit_destination. The two Texte_ functions only build the wording. The folder, name and version
 * are references, so what is found also reaches the caller's variables. Index 1 of the destination
 * arrays has to mean the same destination for the connection, its type and its schema owner.
 */
#include "labels/station/label_info.h"

#include "factories/record/factory_record.h"
#include "formula/labels/stored_labels.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/journal.h"
#include "labels/station_list/station_list.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

// A QChar rather than a string, so that QString(2, saut) can make the two line breaks that leave a
// blank line.
const QChar saut = QLatin1Char('\n');

// The folder with every final separator removed, then one.
QString Dossier_normalise(const QString& dossier) {
    // "labels\\/" becomes "labels/", and an empty folder becomes "/".
    QString d = dossier;
    while (d.endsWith(QLatin1Char('/')) || d.endsWith(QLatin1Char('\\'))) d.chop(1);
    return d + QLatin1Char('/');
}

void Info_fichier(const QString& code, QString& dossier, QString& nom_produit, QString& version) {
    // The caller's folder is changed even when the file then proves unusable.
    dossier = Dossier_normalise(dossier);
    const QString chemin = platform::Chemin_sans_casse(dossier, code + QStringLiteral(".llb"));
    const auto lignes = platform::Lit_lignes_windows(chemin);
    // Only the first line counts: its tab-separated fields are the label number, the product name,
    // the product code and the version.
    const QStringList champs = lignes && !lignes->isEmpty() ? lignes->first().split(QLatin1Char('\t')) : QStringList();
    bool nombre = false;
    const int v = champs.size() >= 4 ? champs[3].trimmed().toInt(&nombre) : 0;
    // One test covers a file that cannot be read, an empty file, fewer than four fields and a
    // version that is not a whole number, since nombre stays false in each case. The caller's name
    // and version are then left as they were.
    if (!nombre) {
        platform::MsgBox(QStringLiteral("Fichier ") + dossier + code + QStringLiteral(".llb incorrect ou inexistant !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    nom_produit = champs[1];
    // Written back from the number, so "007" shows as "7".
    version = QString::number(v);
    platform::MsgBox(Texte_info_fichier(champs[2], nom_produit, version, champs[0]), platform::Boutons::Ok,
                     platform::Icone::Information);
}

// A statement on the bulk label destination's base; none when it cannot run (journaled).
platform::Resultat_ptr Lit_destination(const QString& sql, const QVariantList& valeurs) {
    const auto& base = foundation::OraDatabaseDestEtiq[1];
    // A missing or closed base gives nullptr without a journal entry; only a statement that fails
    // is journaled. Callers must test the pointer before reading rows.
    if (!base || !base->Ouverte()) return nullptr;
    try {
        return base->Requete(sql, valeurs);
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Erreur requète !!! ") + e.description);
        return nullptr;
    }
}

void Info_orben(const QString& code, int32_t numero, const QString& formule, QString& nom_produit, QString& version) {
    if (numero == 0) {
        platform::MsgBox(QStringLiteral("Cette étiquette n'est pas correcte dans ORBEN."));
        return;
    }
    // The name has to be settled first, because the version lookup below uses it. Both are filled
    // in before the destination is checked, so the caller receives them even when the box then
    // says there is no base.
    if (nom_produit.trimmed().isEmpty() || platform::IsNumeric(nom_produit))
        nom_produit = formula::Renvoie_nom_produit_etiquette(numero);
    if (version.isEmpty()) version = QString::number(formula::Renvoie_version_formule_etiquette(numero, nom_produit));

    const QString type = factories::usine.TYPE_DEST_ETIQ[1].trimmed();
    const auto& base = foundation::OraDatabaseDestEtiq[1];
    const bool ouverte = base && base->Ouverte();
    // A FERU destination must have its base open, but QIR passes even when it is closed:
    // Lit_destination then returns nothing and the box shows an empty version.
    if (type != QLatin1String("QIR") && !(type == QLatin1String("FERU") && ouverte)) {
        platform::MsgBox(QStringLiteral("Impossible d'afficher les infos de cette étiquette, pas de base QIR !"));
        return;
    }
    // A table name cannot be bound as a "?" value, so the schema goes into the SQL text and must
    // first be accepted by Prefixe_schema.
    const auto prefixe = Prefixe_schema(factories::usine.UID_DEST_ETIQ[1]);
    QString indice;
    QString texte;
    if (prefixe) {
        const QString table = *prefixe + QStringLiteral("IMPORT_ETIQ_ENT");
        // Sorted by descending IETIE_VENR, so the first row holds the latest version; the others
        // are not read.
        if (auto r = Lit_destination(QStringLiteral("Select * from ") + table +
                                         QStringLiteral(" where IETIE_CODE = ? order by IETIE_VENR desc"),
                                     {code});
            r && !r->Fin())
            indice = r->Valeur(QStringLiteral("IETIE_IND")).toString().trimmed();
        texte = Texte_info_orben(code, nom_produit, indice, numero, formule, version);
        // Without a version found above there is nothing to match supplemented labels against, so
        // the list is left out.
        if (!indice.isEmpty() && factories::usine.GESTION_SUPPL_ETIQ) {
            // Looks for labels based on this code with the same version; the last condition leaves
            // out the label itself. The code is therefore bound twice, in the order of the "?"
            // marks.
            if (auto r = Lit_destination(QStringLiteral("Select * from ") + table +
                                             QStringLiteral(" where IETIE_CODE_BASE = ? and IETIE_IND = ? and "
                                                            "IETIE_CODE <> ? order by IETIE_CODE,IETIE_date desc"),
                                         {code, indice, code})) {
                // No rows is an answer and is told to the user; a statement that could not run
                // adds nothing to the text.
                if (r->Fin()) {
                    texte += QString(2, saut) + QStringLiteral("Aucune étiquette supplémentée") + saut +
                             QStringLiteral(" avec cette version dans QIR !");
                } else {
                    texte += QString(2, saut) + QStringLiteral("Etiquettes supplémentées :");
                    for (; !r->Fin(); r->Suivant()) texte += saut + r->Valeur(QStringLiteral("IETIE_LIB")).toString();
                }
            }
        }
    } else {
        // A refused schema name does not stop the box: it shows what is already known, with an
        // empty version between the brackets.
        foundation::Ecrit_journal(QStringLiteral("Nom de schéma refusé : ") + factories::usine.UID_DEST_ETIQ[1]);
        texte = Texte_info_orben(code, nom_produit, indice, numero, formule, version);
    }
    platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Information);
}

}  // namespace

QString Texte_info_fichier(const QString& code_produit, const QString& nom_produit, const QString& version,
                           const QString& numero) {
    return QStringLiteral("Cette étiquette correspond au produit") + saut + code_produit + QStringLiteral(" : ") +
           nom_produit + QStringLiteral(" (version ") + version + QStringLiteral(")") + saut +
           QStringLiteral("pour info : code ORBEN = ") + numero;
}

QString Texte_info_orben(const QString& code, const QString& nom_produit, const QString& indice, int32_t numero,
                         const QString& formule, const QString& version) {
    return QStringLiteral("Cette étiquette correspond au produit") + saut + code + QStringLiteral(" : ") + nom_produit +
           QStringLiteral(" (version ") + indice + QStringLiteral(")") + saut + QStringLiteral("pour info : ") + saut +
           QStringLiteral("   code ORBEN étiquette = ") + QString::number(numero) + saut +
           QStringLiteral("   code ORBEN formule = ") + formule + saut + QStringLiteral("   version ORBEN = ") +
           version;
}

void Affiche_info_etiquette(const QString& code, int32_t numero_etiquette, const QString& origine, QString& dossier,
                            const QString& formule, QString& nom_produit, QString& version) {
    // The comparison is exact, capitals included. The folder matters only for "TEXTE", the label
    // number and the formula only for "ORBEN".
    if (origine == QLatin1String("TEXTE"))
        Info_fichier(code, dossier, nom_produit, version);
    else if (origine == QLatin1String("ORBEN"))
        Info_orben(code, numero_etiquette, formule, nom_produit, version);
}

}  // namespace labels
