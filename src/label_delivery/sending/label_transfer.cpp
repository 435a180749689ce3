#include "label_delivery/sending/label_transfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formula/formulation/production_validation.h"
#include "formula/formulation/versions.h"
#include "formula/labels/label_lines.h"
#include "formula/labels/stored_labels.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "label_delivery/label_platform/supplemented_label_request.h"
#include "label_delivery/sending/label_batch.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/dmp_import/dmp_import.h"
#include "labels/label_file/label_file.h"
#include "labels/label_file/label_identity.h"
#include "labels/scales/label_scales.h"
#include "labels/simplification/simplification.h"
#include "platform/system/file_identity.h"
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

// A supplemented label that does not leave with its base label: its code, its base label's, and
// whether its request waits for the platform's answer (else it failed: the journal says why).
struct Supplementee_restee {
    QString code, base;
    bool en_attente = false;
};

// The labels of the active supplemented formulas built on the label's formula, asked of the label
// platform (or its stored ones reused), so that they leave with the base label. A label written by
// its request is as the platform computed it; the file of a supplemented label of a bag label whose
// request failed (left by an earlier send, or the first of its two files) is made a bag label.
// Those that do not leave join `restees`.
void Prepare_etiquettes_supplementees(const transfer::Ligne_etiquette& l,
                                      const labels::Type_ligne_etiquette_simplifiee& premiere,
                                      std::vector<Supplementee_restee>& restees) {
    const bool sac = premiere.type_etiquette.startsWith(QLatin1Char('S'));
    const auto resultats =
        Demande_etiquettes_supplementees(l.code_produit, l.numero_formule.trimmed(), premiere.version_affichee);
    if (resultats.empty()) Ecrit_journal(QStringLiteral("Aucune étiquette supplémentée trouvée !"));
    for (const Resultat_demande_supplementee& r : resultats) {
        if (!r.reussie || r.en_attente) {
            Ecrit_journal(
                QStringLiteral("L'étiquette supplémentée ") + r.code_etiquette +
                QStringLiteral(" ne part pas avec son étiquette de base ") + l.code_produit +
                (r.en_attente ? QStringLiteral(" : sa demande attend la réponse de la plateforme") : QString()));
            restees.push_back({r.code_etiquette, l.code_produit, r.en_attente});
        }
        if (r.reussie || r.version_sac || !sac) continue;
        const QString fichier = labels::Chemin_fichier_llb(foundation::REP_TEMP, r.code_etiquette, QString());
        // Not marked (said by the marking): it leaves as a bulk label, which the user was told.
        if (QFile::exists(fichier)) static_cast<void>(labels::Marque_etiquette_sac(fichier));
    }
}

// A stored label simplified into its file of the work folder. Its file says its text was taken as
// its reading began: a correction made after that is not in it. A file that cannot say so is not
// left there to be sent (labels::Retire_etiquette_non_notee).
enum class Preparation { faite, sans_ligne, non_notee, non_ecrite };

Preparation Prepare_etiquette_orben(const transfer::Ligne_etiquette& l, std::vector<Supplementee_restee>& restees) {
    QString code = l.code_produit;
    int16_t version = int16_t(l.version_produite.toInt());
    QString nom;
    const QDateTime prise = labels::Heure_dates_envoi();
    // The lines may have been read hours ago: a label stored anew since then leaves in its current
    // text (the one the stamp will name), not in the text the lines pointed to. Its formula's version
    // is then read from it.
    const int32_t lue = l.numero_etiquette.toInt();
    const int32_t numero = formula::Renvoie_etiquette_courante(lue);
    if (numero != lue) {
        Ecrit_journal(QStringLiteral("Etiquette ") + l.code_produit +
                      QStringLiteral(" stockée de nouveau depuis la "
                                     "lecture de la liste : ") +
                      QString::number(numero) + QStringLiteral(" envoyée à la place de ") + QString::number(lue));
        version = 0;
    }
    formula::Lit_etiquette_ORBEN(numero, &code, &version, &nom);
    labels::Lignes_simplifiees simplifiees;
    if (labels::Simplifie_etiquette(formula::lignes_etiquette, formula::nb_lignes_etiquette, simplifiees,
                                    l.code_produit) == 0)
        // Its lines, when it has some, could not be written into the work folder (a full disk).
        return formula::nb_lignes_etiquette > 0 ? Preparation::non_ecrite : Preparation::sans_ligne;
    const QString fichier =
        labels::Chemin_fichier_llb(foundation::REP_TEMP, l.code_produit, simplifiees.front().langue);
    if (!labels::Fixe_prise_etiquette(fichier, prise)) {
        Ecrit_journal(QStringLiteral("Heure de lecture non notée pour l'étiquette ") + l.code_produit);
        // Noted when it was written, it is stamped with that moment, a moment after its reading. One
        // without any note goes; one that cannot be removed leaves with this sending, a moment after
        // its reading too.
        if (QFileInfo::exists(fichier) && !labels::Code_etiquette_note(fichier) &&
            labels::Retire_etiquette_non_notee(fichier))
            return Preparation::non_notee;
    }
    if (!(usine.GESTION_SUPPL && usine.GESTION_SUPPL_ETIQ)) {
        Ecrit_journal(QStringLiteral("Je ne regarde pas les étiquettes supplémentées..."));
        return Preparation::faite;
    }
    Ecrit_journal(QStringLiteral("Je regarde les étiquettes supplémentées..."));
    if (usine.TYPE_ORIGINE == QLatin1String("ORBEN")) Prepare_etiquettes_supplementees(l, simplifiees.front(), restees);
    return Preparation::faite;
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
std::optional<QString> Prepare_fichier_texte(const QString& source, QStringList& non_notees) {
    const QString stem = source.endsWith(QLatin1String(".LLB"), Qt::CaseInsensitive) ? source.chopped(4) : source;
    if (!platform::Nom_fichier_acceptable(stem)) return std::nullopt;
    const QString nom = platform::Nom_fichier_nettoye(stem) + QStringLiteral(".LLB");
    const QString chemin = platform::Avec_separateur_final(usine.CHEMIN_FICHIER_ETIQ) + source;
    labels::Origine_etiquette origine;
    origine.prise = labels::Heure_dates_envoi();
    const auto contenu = platform::Lit_fichier_octets(chemin);
    if (!contenu || !platform::Remplace_fichier_de_travail(foundation::REP_TEMP + nom, *contenu)) {
        MsgBox(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'a pas pu être copié dans ") +
                   foundation::REP_TEMP + QStringLiteral(" !"),
               platform::Boutons::Ok, platform::Icone::Exclamation);
        return std::nullopt;
    }
    // A file of the factory's folder is named after its label, with its language's suffix: its own
    // lines say which label it holds (label_destination.h, Code_etiquette). Read (its percentages
    // taken off where the site strips them), it is noted as the copy of that file, as it is now: it
    // leaves the folder once its text reached the factory, while it still holds it.
    const QString cle = Etiquette_du_fichier(nom);
    if (cle.isEmpty()) return cle;
    origine.source = chemin;
    origine.empreinte_source = QString::fromLatin1(platform::Empreinte_sha256(*contenu));
    if (!labels::Note_code_etiquette(foundation::REP_TEMP + nom, cle.section(QLatin1Char('\t'), 0, 0), origine)) {
        Ecrit_journal(QStringLiteral("Origine non notée pour ") + foundation::REP_TEMP + nom);
        // One that cannot be removed leaves with this sending, a moment after it was copied.
        if (labels::Retire_etiquette_non_notee(foundation::REP_TEMP + nom)) {
            non_notees << stem;
            return std::nullopt;
        }
    }
    return cle;
}

// The labels of this sending whose file could not say when its text was taken: not sent, said.
void Dit_non_notees(const QStringList& noms, bool non_ecrites = false) {
    if (noms.isEmpty()) return;
    const bool une = noms.size() == 1;
    const QString texte =
        (une ? QStringLiteral("L'étiquette ") + noms.front() +
                   QStringLiteral(" n'est pas envoyée ni marquée envoyée : le dossier de travail ")
             : QStringLiteral("Les étiquettes ") + noms.join(QStringLiteral(", ")) +
                   QStringLiteral(" ne sont pas envoyées ni marquées envoyées : le dossier de travail ")) +
        foundation::REP_TEMP +
        (non_ecrites ? (une ? QStringLiteral(" ne peut pas prendre son fichier")
                            : QStringLiteral(" ne peut pas prendre leurs fichiers"))
                     : QStringLiteral(" ne peut pas noter quand ") +
                           (une ? QStringLiteral("son") : QStringLiteral("leur")) + QStringLiteral(" texte a été lu")) +
        QStringLiteral(" (le disque est peut-être plein). Libérez de la place puis recommencez l'envoi.");
    Ecrit_journal(texte);
    MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
}

// The supplemented labels that did not leave with their base label, said with why, as any label not
// delivered is; but one whose file an earlier send left in the work folder, which left with this one.
void Dit_supplementees_restees(const std::vector<Supplementee_restee>& restees, const Envoi_etiquettes& envoi) {
    for (const bool en_attente : {true, false}) {
        QStringList noms;
        for (const Supplementee_restee& r : restees) {
            const bool partie = std::any_of(envoi.etiquettes_envoyees.begin(), envoi.etiquettes_envoyees.end(),
                                            [&](const Etiquette_envoyee& e) { return e.code == r.code; });
            const QString nom = r.code + QStringLiteral(" (de l'étiquette ") + r.base + QLatin1Char(')');
            if (r.en_attente == en_attente && !partie && !noms.contains(nom)) noms << nom;
        }
        if (noms.isEmpty()) continue;
        const bool une = noms.size() == 1;
        QString texte =
            (une ? QStringLiteral("L'étiquette supplémentée ") + noms.front() + QStringLiteral(" n'est pas envoyée : ")
                 : QStringLiteral("Les étiquettes supplémentées ") + noms.join(QStringLiteral(", ")) +
                       QStringLiteral(" ne sont pas envoyées : "));
        if (en_attente)
            texte += une ? QStringLiteral(
                               "la plateforme d'étiquettes n'a pas encore répondu à sa demande. Elle partira avec un "
                               "prochain envoi de son étiquette de base, une fois la réponse revenue.")
                         : QStringLiteral(
                               "la plateforme d'étiquettes n'a pas encore répondu à leur demande. Elles partiront avec "
                               "un prochain envoi de leur étiquette de base, une fois la réponse revenue.");
        else
            texte += une ? QStringLiteral(
                               "la plateforme d'étiquettes ne l'a pas donnée (refusée, ou sa demande ou sa réponse en "
                               "défaut : le journal dit pourquoi).")
                         : QStringLiteral(
                               "la plateforme d'étiquettes ne les a pas données (refusées, ou leur demande ou leur "
                               "réponse en défaut : le journal dit pourquoi).");
        Ecrit_journal(texte);
        MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    }
}

// The label destinations, as the journal of a label send shows them.
void Journal_destinations() {
    for (size_t i = 1; i <= 2; ++i) {
        Ecrit_journal(QStringLiteral("TYPE_DEST_ETIQ(%1) : ").arg(i) + usine.TYPE_DEST_ETIQ[i]);
        Ecrit_journal(QStringLiteral("FORMAT_FICHIER_ETIQ_DEST(%1) : ").arg(i) + usine.FORMAT_FICHIER_ETIQ_DEST[i]);
    }
}

// The chosen labels of "A envoyer" (or "Déjà envoyées"), each written into its file of the work
// folder with the labels of its supplemented formulas; how many were. Those whose file could not say
// when its text was read (`non_notees`) or could not be written (`non_ecrites`) are not sent, nor
// the supplemented labels of `restees`.
int Prepare_etiquettes_choisies(const transfer::Commande_etiquettes& c, QStringList& non_notees,
                                QStringList& non_ecrites, std::vector<Supplementee_restee>& restees) {
    int k = 0;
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
        const Preparation p = Prepare_etiquette_orben(l, restees);
        if (p == Preparation::non_notee) non_notees << nom;
        if (p == Preparation::non_ecrite) non_ecrites << nom;
        if (p != Preparation::faite) continue;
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
    return k;
}

// The chosen files of the factory's label folder copied (or converted, label-printer files) into the
// work folder; how many labels they give. Those whose copy could not say when it was taken
// (`non_notees`) are not sent.
int Prepare_fichiers_choisis(const transfer::Commande_etiquettes& c, QStringList& non_notees) {
    int k = 0;
    for (size_t i = 0; i < c.selection_texte.size() && i < size_t(c.lignes_texte.size()); ++i) {
        if (!c.selection_texte[i]) continue;
        // The line shows 12 characters of its file's name; its own file, when the list kept it.
        const QString fichier = c.fichiers_texte.value(qsizetype(i));
        const QString stem = c.lignes_texte[qsizetype(i)].left(12).trimmed();
        if (usine.FORMAT_FICHIER_ETIQ == QLatin1String("LLB")) {
            const QString source = fichier.isEmpty() ? stem + QStringLiteral(".LLB") : fichier;
            Avance(c, QStringLiteral("Etiquette ") + stem + QStringLiteral(" en cours de transfert..."));
            if (Prepare_fichier_texte(source, non_notees)) ++k;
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
            k += int(codes.size());
        } else {
            MsgBox(QStringLiteral("Les fichiers d'étiquettes au format ") + usine.FORMAT_FICHIER_ETIQ +
                       QStringLiteral(" ne peuvent pas encore être envoyés !"),
                   platform::Boutons::Ok, platform::Icone::Exclamation);
            break;
        }
    }
    return k;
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
    QStringList non_notees, non_ecrites;
    std::vector<Supplementee_restee> restees;
    const int k = orben ? Prepare_etiquettes_choisies(c, non_notees, non_ecrites, restees)
                        : Prepare_fichiers_choisis(c, non_notees);
    Dit_non_notees(non_ecrites, true);
    Dit_non_notees(non_notees);
    Ecrit_journal(QString::number(k) + QStringLiteral(" étiquettes lues et à envoyer..."));

    Avance(c, QStringLiteral("Envoi des fichiers étiquettes en cours..."));
    Ecrit_journal(QStringLiteral("----------------------------------"));
    Ecrit_journal(QStringLiteral("       Envoi des étiquettes"));
    Ecrit_journal(QStringLiteral("----------------------------------"));
    Ecrit_journal(QStringLiteral("Depuis le répertoire ") + foundation::REP_TEMP);
    const Envoi_etiquettes envoi = Envoi_fichiers_LLB(foundation::REP_TEMP, false, commentaire);
    Dit_supplementees_restees(restees, envoi);

    // Each label that reached its destinations was stamped as sent as soon as they had it; those
    // stamped move to the labels sent. The files they came from left the factory's label folder
    // (Envoi_fichiers_LLB). A text that waited since before the lines were read (for its FTP server,
    // or the end of a stopped send) may be older than the lines show: stamped with its reading, its
    // label is where the lists put it when they are read again.
    for (const Etiquette_envoyee& e : envoi.etiquettes_envoyees) {
        if (!envoi.marquees.contains(Cle(e.code, e.langue))) continue;
        if (c.lecture_lignes.isValid() &&
            labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, e.code, e.langue) < c.lecture_lignes)
            continue;
        c.envoyees << e.code;
        c.langues_envoyees << e.langue;
    }
    Ecrit_journal(QStringLiteral("ISST : ") + QString::number(c.onglet));
    Ecrit_journal(QStringLiteral("TYPE_ORIGINE_ETIQ : ") + origine);
    if (orben && c.onglet == 0) {
        Journal_destinations();
        // Only the labels an ALL destination took carried their formula: a label that reached
        // another destination alone does not put its version into production.
        const auto versions = Versions_mises_en_production(envoi.codes_avec_formule, c.lignes, envoi.versions_portees);
        for (const Version_formule& v : versions) formula::Valide_formule_en_production(v.formule, v.version);
        if (!versions.empty() && c.rafraichit_fichiers_texte) c.rafraichit_fichiers_texte();
    }
    if (texte && !envoi.sources_archivees.isEmpty() && c.rafraichit_fichiers_texte) c.rafraichit_fichiers_texte();
    Avance(c, QString());
}

std::vector<Version_formule> Versions_mises_en_production(const QStringList& codes, const QStringList& lignes,
                                                          const QHash<QString, int32_t>& versions_portees) {
    std::vector<Version_formule> versions;
    for (const QString& code : codes) {
        for (const QString& ligne : lignes) {
            if (ligne.left(12).trimmed() != code.trimmed()) continue;
            const transfer::Ligne_etiquette l = transfer::Lit_ligne_etiquette(ligne);
            const int32_t formule = int32_t(platform::Val(l.numero_formule));
            const auto portee = versions_portees.constFind(code);
            const int32_t version = portee != versions_portees.cend()
                                        ? formula::Renvoie_version_interne(formule, *portee)
                                        : int32_t(platform::Val(l.version_produite));
            // A formulation base that cannot say which version that is: none goes into production.
            if (version != 0) versions.push_back({formule, version});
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
        // The label as the lines showed it: a correction made since they were read is still to send.
        if (!labels::Enregistre_date_envoi_etiquette(factories::CODE_USINE, code, langue, QString(), c.lecture_lignes))
            continue;
        c.envoyees << code;
        c.langues_envoyees << langue;
    }
}

}  // namespace label_delivery
