#include "label_delivery/sending/label_transfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formula/formulation/production_validation.h"
#include "formula/labels/label_lines.h"
#include "formula/labels/stored_labels.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "label_delivery/label_platform/supplemented_label_request.h"
#include "label_delivery/sending/label_batch.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/dmp_import/dmp_import.h"
#include "labels/label_file/label_file.h"
#include "labels/scales/label_scales.h"
#include "labels/simplification/simplification.h"
#include "platform/system/file_names.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/lists/list_lines.h"

namespace label_delivery {

namespace {

using factories::usine;
using foundation::Ecrit_journal;
using platform::MsgBox;

void Avance(const transfer::Commande_etiquettes& c, const QString& texte) {
    if (c.avance) c.avance(texte);
}

int Nombre(const std::vector<bool>& selection) { return int(std::count(selection.begin(), selection.end(), true)); }

// The labels of the active supplemented formulas built on the label's formula, asked of the label
// platform (or its stored ones reused), so that they leave with the base label. A label written by
// its request is as the platform computed it; the file of a supplemented label of a bag label whose
// request failed (left by an earlier send, or the first of its two files) is made a bag label.
void Prepare_etiquettes_supplementees(const transfer::Ligne_etiquette& l,
                                      const labels::Type_ligne_etiquette_simplifiee& premiere) {
    const bool sac = premiere.type_etiquette.startsWith(QLatin1Char('S'));
    const auto resultats =
        Demande_etiquettes_supplementees(l.code_produit, l.numero_formule.trimmed(), premiere.version_affichee);
    if (resultats.empty()) Ecrit_journal(QStringLiteral("Aucune étiquette supplémentée trouvée !"));
    for (const Resultat_demande_supplementee& r : resultats) {
        if (!r.reussie)
            Ecrit_journal(QStringLiteral("L'étiquette supplémentée ") + r.code_etiquette +
                          QStringLiteral(" ne part pas avec son étiquette de base ") + l.code_produit);
        if (r.reussie || r.version_sac || !sac) continue;
        const QString fichier = labels::Chemin_fichier_llb(foundation::REP_TEMP, r.code_etiquette, QString());
        // Not marked (said by the marking): it leaves as a bulk label, which the user was told.
        if (QFile::exists(fichier)) static_cast<void>(labels::Marque_etiquette_sac(fichier));
    }
}

// A stored label simplified into its file of the work folder; false when it gives no line.
bool Prepare_etiquette_orben(const transfer::Ligne_etiquette& l) {
    QString code = l.code_produit;
    int16_t version = int16_t(l.version_produite.toInt());
    QString nom;
    formula::Lit_etiquette_ORBEN(l.numero_etiquette.toInt(), &code, &version, &nom);
    labels::Lignes_simplifiees simplifiees;
    if (labels::Simplifie_etiquette(formula::lignes_etiquette, formula::nb_lignes_etiquette, simplifiees,
                                    l.code_produit) == 0)
        return false;
    if (!(usine.GESTION_SUPPL && usine.GESTION_SUPPL_ETIQ)) {
        Ecrit_journal(QStringLiteral("Je ne regarde pas les étiquettes supplémentées..."));
        return true;
    }
    Ecrit_journal(QStringLiteral("Je regarde les étiquettes supplémentées..."));
    if (usine.TYPE_ORIGINE == QLatin1String("ORBEN")) Prepare_etiquettes_supplementees(l, simplifiees.front());
    return true;
}

QString Cle(const QString& code, const QString& langue) { return code + QLatin1Char('\t') + langue; }

// The label a label file of the work folder holds, as the sending counts it: its code and language
// ("code\tlangue"); empty when it reads no line.
QString Etiquette_du_fichier(const QString& nom) {
    labels::Lignes_simplifiees lignes;
    if (labels::Lit_etiquette_simplifiee(foundation::REP_TEMP + nom, lignes) <= 0) return {};
    return Cle(Code_etiquette(foundation::REP_TEMP, nom, lignes), lignes.front().langue);
}

// A label file of the factory's label folder (`source`, its own name there) copied into the work
// folder as a .LLB file of its name; the label it holds, or nothing after a message when it cannot
// be copied.
std::optional<QString> Prepare_fichier_texte(const QString& source) {
    const QString stem = source.endsWith(QLatin1String(".LLB"), Qt::CaseInsensitive) ? source.chopped(4) : source;
    if (!platform::Nom_fichier_acceptable(stem)) return std::nullopt;
    const QString nom = platform::Nom_fichier_nettoye(stem) + QStringLiteral(".LLB");
    const QString chemin = platform::Avec_separateur_final(usine.CHEMIN_FICHIER_ETIQ) + source;
    const auto contenu = platform::Lit_fichier_octets(chemin);
    if (!contenu || !platform::Remplace_fichier_de_travail(foundation::REP_TEMP + nom, *contenu)) {
        MsgBox(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'a pas pu être copié dans ") +
                   foundation::REP_TEMP + QStringLiteral(" !"),
               platform::Boutons::Ok, platform::Icone::Exclamation);
        return std::nullopt;
    }
    // A file of the factory's folder is named after its label, with its language's suffix: its own
    // lines say which label it holds (label_destination.h, Code_etiquette).
    return Etiquette_du_fichier(nom);
}

// The label files that left (their names in the factory's label folder) are moved to ARCHIVES/ of
// that folder.
void Archive_fichiers_texte(const QStringList& noms) {
    const QString dossier = platform::Avec_separateur_final(usine.CHEMIN_FICHIER_ETIQ);
    const QString archives = dossier + QStringLiteral("ARCHIVES/");
    QStringList restes;
    QString raison;
    for (const QString& nom : noms) {
        const auto contenu = platform::Lit_fichier_octets(dossier + nom);
        // The source goes only once its copy is whole.
        if (!contenu) continue;
        if (platform::Cree_dossier(archives) && platform::Remplace_fichier_octets(archives + nom, *contenu) &&
            platform::Efface_fichier(dossier + nom))
            continue;
        restes << nom;
        raison = platform::Erreur_ecriture();
    }
    // Sent and stamped, but still listed among the files to send: the user knows why.
    if (!restes.isEmpty())
        MsgBox(QStringLiteral("Les fichiers d'étiquettes envoyés ") + restes.join(QStringLiteral(", ")) +
                   QStringLiteral(" n'ont pas pu être archivés dans ") + archives + QStringLiteral(" (") + raison +
                   QStringLiteral(") : ils restent dans ") + dossier + QStringLiteral(" !"),
               platform::Boutons::Ok, platform::Icone::Exclamation);
}

// The label destinations, as the journal of a label send shows them.
void Journal_destinations() {
    for (size_t i = 1; i <= 2; ++i) {
        Ecrit_journal(QStringLiteral("TYPE_DEST_ETIQ(%1) : ").arg(i) + usine.TYPE_DEST_ETIQ[i]);
        Ecrit_journal(QStringLiteral("FORMAT_FICHIER_ETIQ_DEST(%1) : ").arg(i) + usine.FORMAT_FICHIER_ETIQ_DEST[i]);
    }
}

}  // namespace

void Transfert_etiquettes(transfer::Commande_etiquettes& c) {
    c.envoyees.clear();
    c.langues_envoyees.clear();
    const QString commentaire = c.commentaire.trimmed();
    if (commentaire.isEmpty() && usine.COMMENTAIRE_ETIQ_OBLIGATOIRE) {
        MsgBox(QStringLiteral("Le commentaire doit obligatoirement être renseigné !"));
        return;
    }
    const QString origine = usine.TYPE_ORIGINE_ETIQ;
    const bool orben = origine == QLatin1String("ORBEN");
    const bool texte = origine == QLatin1String("TEXTE");
    const int nombre = orben ? Nombre(c.selection) : texte ? Nombre(c.selection_texte) : 0;
    if (nombre == 0) {
        MsgBox(QStringLiteral("Commencez par sélectionner des étiquettes à transférer !"));
        return;
    }
    // The labels are written into the work folder, and each leaves it once delivered: a folder that
    // cannot be written would lose them or deliver them again with every later send.
    if (const QString refus = Refus_dossier_envoi(platform::Avec_separateur_final(foundation::REP_TEMP), false);
        !refus.isEmpty()) {
        Ecrit_journal(refus);
        MsgBox(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    Avance(c, QStringLiteral("en cours de transfert..."));
    int k = 0;
    // A text origin's labels (code and language, as the sending counts them) and the files of the
    // factory's label folder they came from.
    QHash<QString, QStringList> sources;
    const auto vient_de = [&sources](const QString& cle, const QString& source) {
        if (!cle.isEmpty() && !sources[cle].contains(source)) sources[cle] << source;
    };
    if (orben) {
        // The label file of each label chosen, by the label it holds: two labels whose file names
        // agree ("E22/002" and "E22_002", a French "E22_NL" and a Dutch "E22") would write one file,
        // the second replacing the first, which would then leave with no one told.
        QHash<QString, QString> ecrits;
        QStringList ecartees;
        for (size_t i = 0; i < c.selection.size() && i < size_t(c.lignes.size()); ++i) {
            if (!c.selection[i]) continue;
            const transfer::Ligne_etiquette l = transfer::Lit_ligne_etiquette(c.lignes[qsizetype(i)]);
            const QString nom =
                l.code_produit + (l.langue == QLatin1String("FR") ? QString() : QLatin1Char('_') + l.langue);
            const QString fichier = labels::Chemin_fichier_llb(foundation::REP_TEMP, l.code_produit, l.langue);
            if (const auto autre = ecrits.constFind(fichier); autre != ecrits.cend() && *autre != nom) {
                ecartees << nom + QStringLiteral(" (son fichier ") + QFileInfo(fichier).fileName() +
                                QStringLiteral(" est celui de ") + *autre + QLatin1Char(')');
                continue;
            }
            Avance(c, QStringLiteral("Etiquette ") + nom + QStringLiteral(" en cours de transfert..."));
            if (!Prepare_etiquette_orben(l)) continue;
            ecrits.insert(fichier, nom);
            ++k;
        }
        if (!ecartees.isEmpty()) {
            const QString texte =
                (ecartees.size() == 1 ? QStringLiteral("L'étiquette ") + ecartees.front() +
                                            QStringLiteral(" n'est pas envoyée ni marquée envoyée : envoyez-la seule.")
                                      : QStringLiteral("Les étiquettes ") + ecartees.join(QStringLiteral(", ")) +
                                            QStringLiteral(" ne sont pas envoyées ni marquées envoyées : envoyez-les "
                                                           "chacune seule."));
            Ecrit_journal(texte);
            MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
        }
    } else {
        for (size_t i = 0; i < c.selection_texte.size() && i < size_t(c.lignes_texte.size()); ++i) {
            if (!c.selection_texte[i]) continue;
            // The line shows 12 characters of its file's name; its own file, when the list kept it.
            const QString fichier = c.fichiers_texte.value(qsizetype(i));
            const QString stem = c.lignes_texte[qsizetype(i)].left(12).trimmed();
            if (usine.FORMAT_FICHIER_ETIQ == QLatin1String("LLB")) {
                const QString source = fichier.isEmpty() ? stem + QStringLiteral(".LLB") : fichier;
                Avance(c, QStringLiteral("Etiquette ") + stem + QStringLiteral(" en cours de transfert..."));
                if (const auto cle = Prepare_fichier_texte(source)) {
                    vient_de(*cle, source);
                    ++k;
                }
            } else if (usine.FORMAT_FICHIER_ETIQ == QLatin1String("DMP")) {
                // A label-printer file of the factory: its products become label files.
                QString entree = fichier;
                if (entree.isEmpty()) {
                    entree = c.lignes_texte[qsizetype(i)].left(30).trimmed();
                    if (!entree.contains(QLatin1Char('.'))) entree += QStringLiteral(".DMP");
                }
                if (!platform::Nom_fichier_acceptable(entree)) continue;
                const QString chemin = platform::Avec_separateur_final(usine.CHEMIN_FICHIER_ETIQ) + entree;
                Avance(c, QStringLiteral("Etiquette ") + entree + QStringLiteral(" en cours de transfert..."));
                // Each product its own label file, KORLU2's too: a label file is read up to its first
                // product's end, so a file of several products (ETIQDMP.LLB) would reach a
                // destination in its first product alone and be counted under a code no label has.
                QStringList codes;
                if (!labels::Convertit_dmp_en_llb(chemin, QString(), &codes)) continue;
                for (const QString& code : codes)
                    vient_de(Etiquette_du_fichier(
                                 labels::Chemin_fichier_llb(QString(), platform::Nom_fichier_nettoye(code), QString())),
                             entree);
                k += int(codes.size());
            } else {
                MsgBox(QStringLiteral("Les fichiers d'étiquettes au format ") + usine.FORMAT_FICHIER_ETIQ +
                           QStringLiteral(" ne peuvent pas encore être envoyés !"),
                       platform::Boutons::Ok, platform::Icone::Exclamation);
                break;
            }
        }
    }
    Ecrit_journal(QString::number(k) + QStringLiteral(" étiquettes lues et à envoyer..."));

    Avance(c, QStringLiteral("Envoi des fichiers étiquettes en cours..."));
    Ecrit_journal(QStringLiteral("----------------------------------"));
    Ecrit_journal(QStringLiteral("       Envoi des étiquettes"));
    Ecrit_journal(QStringLiteral("----------------------------------"));
    Ecrit_journal(QStringLiteral("Depuis le répertoire ") + foundation::REP_TEMP);
    const Envoi_etiquettes envoi = Envoi_fichiers_LLB(foundation::REP_TEMP, false, commentaire);

    // Each label that reached its destinations was stamped as sent as soon as they had it; those
    // stamped move to the labels sent, and the files they came from leave the factory's label folder.
    QStringList archivees;
    for (const Etiquette_envoyee& e : envoi.etiquettes_envoyees) {
        if (!envoi.marquees.contains(Cle(e.code, e.langue))) continue;
        c.envoyees << e.code;
        c.langues_envoyees << e.langue;
        for (const QString& source : sources.value(Cle(e.code, e.langue)))
            if (!archivees.contains(source)) archivees << source;
    }
    // A label of the factory's label folder that an earlier send left waiting (for its FTP address)
    // and that this one delivered and stamped: its file, named after it, leaves the folder too while
    // it holds the very text delivered, so that no one sends it again. A text written there since
    // stays, to be sent.
    if (texte && usine.FORMAT_FICHIER_ETIQ == QLatin1String("LLB") && envoi.journal)
        for (const auto& [id, copie] : envoi.journal->Copies()) {
            if (!copie.marquee || !envoi.marquees.contains(Cle(copie.code, copie.langue))) continue;
            const QString nom = labels::Chemin_fichier_llb(QString(), copie.code, copie.langue);
            if (archivees.contains(nom)) continue;
            const auto octets =
                platform::Lit_fichier_octets(platform::Avec_separateur_final(usine.CHEMIN_FICHIER_ETIQ) + nom);
            if (octets && Empreinte_octets(*octets) == copie.empreinte) archivees << nom;
        }
    Ecrit_journal(QStringLiteral("ISST : ") + QString::number(c.onglet));
    Ecrit_journal(QStringLiteral("TYPE_ORIGINE_ETIQ : ") + origine);
    if (orben && c.onglet == 0) {
        Journal_destinations();
        // Only the labels an ALL destination took carried their formula: a label that reached
        // another destination alone does not put its version into production.
        const auto versions = Versions_mises_en_production(envoi.codes_avec_formule, c.lignes);
        for (const Version_formule& v : versions) formula::Valide_formule_en_production(v.formule, v.version);
        if (!versions.empty() && c.rafraichit_fichiers_texte) c.rafraichit_fichiers_texte();
    }
    if (texte && usine.SUPPRESSION_ETIQ_TEXTE_ORIGINE && !archivees.isEmpty()) {
        Archive_fichiers_texte(archivees);
        if (c.rafraichit_fichiers_texte) c.rafraichit_fichiers_texte();
    }
    Avance(c, QString());
}

std::vector<Version_formule> Versions_mises_en_production(const QStringList& codes, const QStringList& lignes) {
    std::vector<Version_formule> versions;
    for (const QString& code : codes) {
        for (const QString& ligne : lignes) {
            if (ligne.left(12).trimmed() != code.trimmed()) continue;
            const transfer::Ligne_etiquette l = transfer::Lit_ligne_etiquette(ligne);
            versions.push_back({int32_t(platform::Val(l.numero_formule)), int32_t(platform::Val(l.version_produite))});
            break;
        }
    }
    return versions;
}

void Envoie_etiquettes_dossier(const QString& dossier, bool mineral) {
    // Each label is stamped as sent by the sending, as soon as its destinations have it.
    static_cast<void>(Envoi_fichiers_LLB(dossier, mineral));
}

void Force_etiquettes(transfer::Commande_etiquettes& c) {
    c.envoyees.clear();
    c.langues_envoyees.clear();
    for (size_t i = 0; i < c.selection.size() && i < size_t(c.lignes.size()); ++i) {
        if (!c.selection[i]) continue;
        const QString& ligne = c.lignes[qsizetype(i)];
        const QString code = ligne.left(12).trimmed();
        const QString langue = ligne.right(2);
        if (!labels::Enregistre_date_envoi_etiquette(factories::CODE_USINE, code, langue)) continue;
        c.envoyees << code;
        c.langues_envoyees << langue;
    }
}

}  // namespace label_delivery
