#include "label_delivery/formats/label_formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "formats/tagged_files/tagged_files.h"
#include "formula/reader/formula_reader.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/formats/format_delivery.h"
#include "label_delivery/formats/text_formats.h"
#include "label_delivery/sending/label_batch.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/label_file/label_file.h"
#include "labels/label_file/label_identity.h"
#include "platform/system/file_identity.h"
#include "platform/system/file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/pending_ftp.h"

namespace label_delivery {

namespace {

using factories::usine;
using foundation::Ecrit_journal;
using platform::MsgBox;


bool Un_par_etiquette(const QString& base) {
    return base == QLatin1String("*") || base.isEmpty() || base == QLatin1String("$NOM");
}

// The formats whose files follow the destination name rule.
bool Suit_regle_nom(const QString& format) { return format != QLatin1String("ETQ") && format != QLatin1String("LIM"); }

QString Message_sans_balise(const QString& code) {
    return QStringLiteral("ATTENTION, vous avez oublié de renseigner les tag section de l'étiquette ") + code +
           QStringLiteral(", elle ne peut être envoyée !");
}

QString Ligne_affichee(const labels::Lignes_simplifiees& lignes) {
    return QString::number(lignes.front().numero_etiquette) + QLatin1Char(' ') + lignes.front().nom_produit;
}

// The file of a format that gathers every label of the sending (LIM, ALL, KELPO): written once all
// its labels are in, then uploaded or left for the mail; its labels are delivered together. The
// labels that waited for the address in a file of that name are among them (`etiquettes`), and
// leave with it.
Issue_format Termine_fichier_unique(Destination_format& d, const QString& chemin, const QByteArray& contenu,
                                    const std::vector<Etiquette_ecrite>& etiquettes,
                                    const std::vector<Etiquette_portee>& portees, const QStringList& traites) {
    if (etiquettes.empty() && traites.isEmpty()) return Issue_format::Traitee;
    if (!Prend_nom_commun(d.envoi, d.Lieux(), QFileInfo(chemin).fileName(), portees)) return Issue_format::Traitee;
    if (!Ecrit_fichier_destination(d, chemin, contenu)) return Issue_format::Traitee;
    // The labels handled that the file does not carry (said why) go; those it carries follow it.
    for (const QString& nom : traites)
        if (std::none_of(portees.begin(), portees.end(),
                         [&](const Etiquette_portee& p) { return p.fichier == d.envoi.dossier + nom; }))
            Consomme(d, nom);
    d.envoi.nb_elements_envoyes = int16_t(etiquettes.size());
    d.envoi.fichiers_joints << chemin;
    const bool livre = Livre_fichier_ecrit(d, chemin, portees);
    if (d.Ftp()) Ecrit_journal(QStringLiteral("Envois ftp terminés"));
    if (!livre) return Issue_format::Traitee;
    for (const Etiquette_ecrite& e : etiquettes) Livre(d, e);
    return Issue_format::Traitee;
}

// The labels a file that gathers them holds: those that waited for the address in a file of that
// name first, then the sending's.
std::vector<Etiquette_lue> Etiquettes_du_fichier(const Destination_format& d, const QString& nom) {
    std::vector<Etiquette_lue> etiquettes;
    for (const QString& f : d.fichiers)
        if (auto e = Lit_etiquette_envoi(d, f)) etiquettes.push_back(std::move(*e));
    std::vector<Etiquette_lue> toutes = Etiquettes_a_joindre(d, nom, etiquettes);
    for (Etiquette_lue& e : etiquettes) toutes.push_back(std::move(e));
    return toutes;
}

// ALL and KELPO: the formula's record (a formulation factory's labels), then the tagged lines.
Issue_format Envoi_balise(Envoi_etiquettes& envoi, int i, Format_balise format) {
    auto destination = Prepare_destination(envoi, i);
    if (!destination) return Issue_format::Impossible;
    Destination_format& d = *destination;
    if (!d.nom.fixe) {
        Avertit(
            QStringLiteral("Le format ") + d.format +
            QStringLiteral(" demande un nom de fichier destination fixe (par exemple ") + d.format +
            QStringLiteral(".TXT) : les étiquettes ne sont pas envoyées ni marquées envoyées, elles restent dans ") +
            envoi.dossier + QStringLiteral(", contrôlez les paramètres de l'usine !"));
        return Issue_format::Impossible;
    }
    const QString nom_fichier = platform::Nom_fichier_nettoye(d.nom.base + d.nom.extension);
    const QString chemin = d.dossier + nom_fichier;
    formats::Fichier_formules fichier;
    std::vector<Etiquette_ecrite> ecrites;
    std::vector<Etiquette_portee> portees;
    QStringList traites;
    for (const Etiquette_lue& e : Etiquettes_du_fichier(d, nom_fichier)) {
        const auto& lignes = e.lignes;
        const auto& l = lignes.front();
        const QString& code = e.portee.code;
        QString code_formule;
        if (usine.TYPE_ORIGINE == QLatin1String("ORBEN")) {
            Ecrit_journal(QStringLiteral("Je tente de lire la formule : ") + l.numero_formule +
                          QStringLiteral(", version ") + QString::number(l.version_affichee));
            formula::Type_formule formule;
            int32_t version = l.version_affichee;
            bool affichee = true;
            int16_t nb_lignes_mineraux = 0;
            if (formula::Lit_formule(l.numero_formule.trimmed().toInt(), version, formule, QString(), false, QString(),
                                     affichee, 0, {}, {}, {}, {}, false,
                                     nb_lignes_mineraux) == formula::lecture_reussie &&
                formats::Ajoute_formule_ALL(formule, fichier))
                code_formule = formule.code_gestion;
            else
                Ecrit_journal(QStringLiteral("Impossible de trouver cette formule !"));
        }
        const Lignes_balisees balisees = Lignes_format_balise(lignes, code_formule, format);
        fichier << balisees.lignes;
        // A label without tags cannot be sent in this format: said, it stays in the sending's folder.
        if (!balisees.balisee) {
            Avertit(Message_sans_balise(code));
            continue;
        }
        if (!e.portee.en_attente) traites << QFileInfo(e.portee.fichier).fileName();
        ecrites.push_back({code, lignes, Ligne_affichee(lignes), e.portee});
        portees.push_back(e.portee);
        envoi.versions_portees.insert(code, l.version_affichee);
    }
    const Issue_format issue = Termine_fichier_unique(d, chemin, fichier.octets, ecrites, portees, traites);
    if (!ecrites.empty() && QFile::exists(chemin) && d.Annonce_fin())
        MsgBox(QStringLiteral("Fichier ") + chemin + QStringLiteral(" créé !"));
    return issue;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The table and the name rule.

const std::vector<Format_etiquette>& Formats_etiquette() {
    static const std::vector<Format_etiquette> formats{
        {QStringLiteral("ETQ"), Famille_format::Texte, Envoi_etq},
        {QStringLiteral("LIM"), Famille_format::Texte, Envoi_lim},
        {QStringLiteral("ALL"), Famille_format::Texte, Envoi_all},
        {QStringLiteral("KELPO"), Famille_format::Texte, Envoi_kelpo},
        {QStringLiteral("ZEFT"), Famille_format::Texte, Envoi_zeft},
        {QStringLiteral("DOC"), Famille_format::Document, Envoi_document},
        {QStringLiteral("RTF"), Famille_format::Document, Envoi_document},
        {QStringLiteral("DMP"), Famille_format::Imprimante, Envoi_imprimante},
        {QStringLiteral("ETI"), Famille_format::Imprimante, Envoi_imprimante},
        {QStringLiteral("NC"), Famille_format::Imprimante, Envoi_imprimante},
    };
    return formats;
}

const Format_etiquette* Format_etiquette_de(const QString& code) {
    for (const Format_etiquette& f : Formats_etiquette())
        if (f.code == code) return &f;
    return nullptr;
}

Nom_destination Regle_nom_destination(const QString& reglage, const QString& format, bool word_present) {
    if (reglage.startsWith(QLatin1String("*."))) return {QStringLiteral("*"), reglage.mid(1), false};
    Nom_destination n;
    const qsizetype point = reglage.indexOf(QLatin1Char('.'));
    n.base = point >= 0 ? reglage.left(point) : reglage;
    n.extension = point >= 0 ? reglage.mid(point) : QLatin1Char('.') + format;
    n.fixe = !Un_par_etiquette(n.base);
    const bool document = format == QLatin1String("DOC") || format == QLatin1String("RTF");
    if (document && !word_present && n.extension.compare(QLatin1String(".DOC"), Qt::CaseInsensitive) == 0)
        n.extension = QStringLiteral(".RTF");
    return n;
}

// ---------------------------------------------------------------------------------------------
// What the formats share.

bool Destination_format::Ftp() const { return canal == QLatin1String("FTP"); }
bool Destination_format::Courriel() const { return canal == QLatin1String("EMAIL"); }
bool Destination_format::Annonce_fin() const {
    return !Courriel() && !foundation::configuration_site.TRANSFERT_AUTOMATIQUE;
}
QStringList Destination_format::Lieux() const {
    QStringList lieux{Lieu_dossier(dossier)};
    if (Ftp()) lieux << Lieu_ftp(adresse);
    return lieux;
}
QString Destination_format::Adresse_ftp() const { return Ftp() ? adresse : QString(); }

std::optional<Destination_format> Prepare_destination(Envoi_etiquettes& envoi, int i) {
    const QString format = usine.FORMAT_FICHIER_ETIQ_DEST[i];
    QString canal = usine.TYPE_DEST_ETIQ[i];
    // As the batch: a mineral order of site 21 always leaves by FTP.
    if (envoi.mineral && usine.CODE_USINE_ORBEN.toInt() == 21) canal = QStringLiteral("FTP");
    Destination_format d{
        envoi,
        i,
        format,
        canal,
        platform::Avec_separateur_final(usine.CHEMIN_FICHIER_ETIQ_DEST[i]),
        usine.FTP_FICHIER_ETIQ_DEST[i],
        Regle_nom_destination(usine.NOM_FICHIER_ETIQ_DEST[i], format, foundation::configuration_site.WORD_PRESENT),
        Fichiers_envoi(envoi)};
    if (d.dossier.isEmpty() || !QFileInfo(d.dossier).isDir()) {
        Avertit(QStringLiteral("Le dossier destination des étiquettes ") + d.dossier +
                QStringLiteral(" n'existe pas : les étiquettes ne sont pas envoyées au format ") + format +
                QStringLiteral(" ni marquées envoyées, elles restent dans ") + envoi.dossier +
                QStringLiteral(", contrôlez les paramètres de l'usine !"));
        return std::nullopt;
    }
    // A folder that took no file (the test of the .LLB delivery) was replaced by the waste folder until
    // the factory is read again: a file written there reaches no one, unless a mail or an upload
    // carries it.
    if (d.canal == QLatin1String("TEXTE") && platform::Meme_fichier(d.dossier, Dossier_poubelle())) {
        Avertit(
            QStringLiteral("Le dossier destination des étiquettes n'accepte aucun fichier : les étiquettes ne "
                           "sont pas envoyées au format ") +
            format + QStringLiteral(" ni marquées envoyées, elles restent dans ") + envoi.dossier +
            QStringLiteral(" pour un prochain envoi, une fois ce dossier accessible et l'usine ouverte de nouveau !"));
        return std::nullopt;
    }
    // Files named as label files in the sending's own folder (under whatever spelling) would take
    // the place of the labels they are made of.
    if (Suit_regle_nom(format) && d.nom.extension.compare(QLatin1String(".LLB"), Qt::CaseInsensitive) == 0 &&
        platform::Meme_fichier(d.dossier, envoi.dossier)) {
        Avertit(QStringLiteral("Les étiquettes au format ") + format +
                QStringLiteral(" ne peuvent pas être écrites en fichiers .LLB dans le dossier de travail ") +
                envoi.dossier +
                QStringLiteral(" : elles ne sont pas envoyées ni marquées envoyées, elles y restent, contrôlez les "
                               "paramètres de l'usine !"));
        return std::nullopt;
    }
    if (d.Ftp() && d.adresse.isEmpty()) {
        Avertit(QStringLiteral("La destination des étiquettes n'a pas d'adresse FTP : les étiquettes ne sont pas "
                               "envoyées ni marquées envoyées, elles restent dans ") +
                envoi.dossier + QStringLiteral(", contrôlez les paramètres de l'usine !"));
        return std::nullopt;
    }
    // The files that could not be uploaded last time left at the start of the sending, their labels
    // counted (Renvoie_etiquettes_en_attente).
    const QString x = d.nom.extension;
    if (Suit_regle_nom(format) && (d.Ftp() || d.Courriel()) && x != QLatin1String(".LLB") && x != QLatin1String(".") &&
        !x.isEmpty())
        for (const QString& nom : QDir(d.dossier).entryList({QLatin1Char('*') + x}, QDir::Files | QDir::NoSymLinks))
            // An old file that stays is neither uploaded nor mailed again: only the files this
            // sending writes leave.
            if (!platform::Efface_fichier(d.dossier + nom))
                Ecrit_journal(QStringLiteral("Ancien fichier non supprimé : ") + d.dossier + nom +
                              QStringLiteral(" (") + platform::Erreur_ecriture() + QLatin1Char(')'));
    return d;
}

namespace {

// A label file's lines, with the formula number the formats need (the ALL and KELPO formula record,
// the DMP printer code), which the label reader leaves out (column 15): taken from its first line.
bool Lit_lignes(const QString& chemin, labels::Lignes_simplifiees& lignes) {
    if (labels::Lit_etiquette_simplifiee(chemin, lignes) <= 0) return false;
    QString numero;
    for (const QString& ligne : platform::Lit_lignes_windows(chemin).value_or(QStringList()))
        if (!labels::Est_ligne_logo(ligne)) {
            numero = ligne.section(QLatin1Char('\t'), 14, 14).trimmed();
            break;
        }
    for (auto& l : lignes) l.numero_formule = numero;
    return true;
}

}  // namespace

bool Lit_etiquette(const Destination_format& d, const QString& nom, labels::Lignes_simplifiees& lignes) {
    if (Lit_lignes(d.envoi.dossier + nom, lignes)) return true;
    Consomme(d, nom);
    return false;
}

std::optional<Etiquette_lue> Lit_etiquette_envoi(const Destination_format& d, const QString& nom) {
    Etiquette_lue e;
    if (!Lit_etiquette(d, nom, e.lignes)) return std::nullopt;
    e.portee = {Code_etiquette(d.envoi.dossier, nom, e.lignes), e.lignes.front().langue, d.envoi.dossier + nom};
    e.base = nom.left(nom.size() - 4);
    // A file noted under a code its name does not give (the platform's label of a formula version,
    // named after the formula and version asked for) goes out under its label's code, in the file
    // a send of that label writes: a second file beside it would name a label that does not exist.
    if (labels::Code_etiquette_note(d.envoi.dossier + nom))
        e.base = labels::Chemin_fichier_llb(QString(), e.portee.code, e.portee.langue).chopped(4);
    return e;
}

std::vector<Etiquette_lue> Etiquettes_a_joindre(const Destination_format& d, const QString& nom,
                                                const std::vector<Etiquette_lue>& etiquettes) {
    std::vector<Etiquette_lue> jointes;
    if (!d.Ftp()) return jointes;
    for (const Etiquette_portee& p : Etiquettes_en_attente(d.adresse, nom)) {
        if (std::any_of(etiquettes.begin(), etiquettes.end(),
                        [&](const Etiquette_lue& e) { return e.portee.code == p.code && e.portee.langue == p.langue; }))
            continue;
        Etiquette_lue e;
        if (!Lit_lignes(p.fichier, e.lignes)) continue;
        e.portee = p;
        e.base = labels::Chemin_fichier_llb(QString(), p.code, p.langue).chopped(4);
        Ecrit_journal(QStringLiteral("L'étiquette en attente ") + p.code + QStringLiteral(" rejoint le fichier ") +
                      nom);
        jointes.push_back(std::move(e));
    }
    return jointes;
}

void Consomme(const Destination_format& d, const QString& nom) {
    // A file that gives this format nothing (said) goes; one that cannot is said, and stays.
    static_cast<void>(Retire_fichier_etiquette(d.envoi.dossier, nom));
}

bool Ecrit_fichier_destination(const Destination_format& d, const QString& chemin, const QByteArray& contenu) {
    if (Remplace_fichier_destination(chemin, contenu, d.canal)) return true;
    Avertit(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'a pas pu être écrit : ") +
            platform::Erreur_ecriture() +
            QStringLiteral(" ! Son étiquette n'est pas envoyée, l'envoi continue avec les suivantes."));
    return false;
}

bool Livre_fichier_ecrit(Destination_format& d, const QString& chemin, const std::vector<Etiquette_portee>& etiquettes,
                         bool* gardees, const QString& nom) {
    if (gardees) *gardees = false;
    transfer::Issue_ftp issue = transfer::Issue_ftp::Envoye;
    if (d.Ftp()) {
        issue = Envoie_fichier_etiquettes(d.envoi, chemin, d.adresse, etiquettes, nom);
        if (issue == transfer::Issue_ftp::En_attente)
            d.envoi.fichiers_en_echec
                << (nom.isEmpty() ? QFileInfo(chemin).fileName() : nom).section(QLatin1Char('.'), 0, 0);
        if (issue == transfer::Issue_ftp::Non_envoye) {
            for (const Etiquette_portee& e : etiquettes)
                if (!e.en_attente) d.envoi.non_mises_en_attente << e.code;
            if (gardees) *gardees = true;
            return false;
        }
    }
    // In its folder, or in the mail to follow: noted before its label file goes (an upload noted
    // itself).
    if (!d.Ftp()) {
        QStringList a_marquer;
        for (const Etiquette_portee& e : etiquettes)
            if (!e.en_attente) Note_livraison(d.envoi, e.fichier, false, {}, {}, &a_marquer);
        Marque_livrees(d.envoi, a_marquer);
    }
    for (const Etiquette_portee& e : etiquettes)
        if (!e.en_attente) Retire_etiquette(d.envoi, e.fichier);
    return issue == transfer::Issue_ftp::Envoye;
}

// A label delivered; its document for the sales representatives follows (once a send), but for a
// waiting text another destination had already, which had its document then.
void Livre(Destination_format& d, const Etiquette_ecrite& e) {
    Note_etiquette_livree(d.envoi, e.code, e.lignes, e.ligne_affichee);
    if (e.portee.en_attente && Documentee_ailleurs(d.envoi, e.portee)) return;
    Document_commerciaux(d.envoi, e.lignes);
}

void Annonce_fichiers_crees(const Destination_format& d, int nb_etiquettes, const QString& dernier) {
    if (d.canal != QLatin1String("TEXTE") || foundation::configuration_site.TRANSFERT_AUTOMATIQUE || dernier.isEmpty())
        return;
    if (d.nom.base != QLatin1String("*") && nb_etiquettes >= 2)
        MsgBox(QStringLiteral("Fichiers créés et envoyés sous ") + d.dossier + QStringLiteral(" !"));
    else
        MsgBox(QStringLiteral("Fichier ") + dernier + QStringLiteral(" créé !"));
}

// ---------------------------------------------------------------------------------------------
// ETQ: one file per label, named after the label's product.

Issue_format Envoi_etq(Envoi_etiquettes& envoi, int i) {
    auto destination = Prepare_destination(envoi, i);
    if (!destination) return Issue_format::Impossible;
    Destination_format& d = *destination;
    int ecrits = 0, livres = 0;
    for (const QString& nom : d.fichiers) {
        const auto e = Lit_etiquette_envoi(d, nom);
        if (!e) continue;
        const auto& lignes = e->lignes;
        const auto& l = lignes.front();
        // Another label under the same name (the label's other language, a product whose code and
        // name read the same) gets a name of its own.
        const QString chemin =
            d.dossier + Nom_libre(d.envoi, d.Lieux(), d.Adresse_ftp(), Nom_fichier_etq(l.code_produit, l.nom_produit),
                                  e->portee.code, e->portee.langue);
        if (!Ecrit_fichier_destination(d, chemin, platform::Octets_windows(Lignes_etq(lignes)))) continue;
        ++ecrits;
        d.envoi.fichiers_joints << chemin;
        if (!Livre_fichier_ecrit(d, chemin, {e->portee})) continue;
        Livre(d, {e->portee.code, lignes, Ligne_affichee(lignes), e->portee});
        ++livres;
    }
    d.envoi.nb_elements_envoyes = int16_t(ecrits);
    // Said only of files that reached the destination: an upload that failed was said.
    if (livres > 0 && d.Annonce_fin()) MsgBox(QStringLiteral("Fichiers envoyés !"));
    return Issue_format::Traitee;
}

// ---------------------------------------------------------------------------------------------
// LIM: every label in one file, in code page 850.

Issue_format Envoi_lim(Envoi_etiquettes& envoi, int i) {
    auto destination = Prepare_destination(envoi, i);
    if (!destination) return Issue_format::Impossible;
    Destination_format& d = *destination;
    QString nom_lim = usine.NOM_FICHIER_ETIQ_DEST[i];
    nom_lim = nom_lim.isEmpty() || nom_lim.startsWith(QLatin1Char('.')) ? QStringLiteral("LIM")
                                                                        : nom_lim.section(QLatin1Char('.'), 0, 0);
    const QString nom_fichier = platform::Nom_fichier_nettoye(nom_lim + QStringLiteral(".LIM"));
    const QString chemin = d.dossier + nom_fichier;
    QByteArray contenu;
    std::vector<Etiquette_ecrite> ecrites;
    std::vector<Etiquette_portee> portees;
    QStringList traites;
    for (const Etiquette_lue& e : Etiquettes_du_fichier(d, nom_fichier)) {
        for (const QString& ligne : Lignes_lim(e.portee.code, e.lignes))
            contenu += platform::Encode_oem(ligne) + "\r\n";
        if (!e.portee.en_attente) traites << QFileInfo(e.portee.fichier).fileName();
        ecrites.push_back({e.portee.code, e.lignes, Ligne_affichee(e.lignes), e.portee});
        portees.push_back(e.portee);
    }
    const Issue_format issue = Termine_fichier_unique(d, chemin, contenu, ecrites, portees, traites);
    if (d.canal == QLatin1String("TEXTE") && !ecrites.empty() && QFile::exists(chemin) &&
        !foundation::configuration_site.TRANSFERT_AUTOMATIQUE) {
        if (ecrites.size() >= 2)
            MsgBox(QStringLiteral("Fichiers créés et envoyés sous ") + d.dossier + QStringLiteral(" !"));
        else
            MsgBox(QStringLiteral("Fichier ") + chemin + QStringLiteral(" créé !"));
    }
    return issue;
}

Issue_format Envoi_all(Envoi_etiquettes& envoi, int i) { return Envoi_balise(envoi, i, Format_balise::All); }
Issue_format Envoi_kelpo(Envoi_etiquettes& envoi, int i) { return Envoi_balise(envoi, i, Format_balise::Kelpo); }

// ---------------------------------------------------------------------------------------------
// ZEFT: one file per label, appended to.

Issue_format Envoi_zeft(Envoi_etiquettes& envoi, int i) {
    auto destination = Prepare_destination(envoi, i);
    if (!destination) return Issue_format::Impossible;
    Destination_format& d = *destination;
    // A fixed name is only made, empty: the labels still go one file each.
    // It carries no label: a failure is said, and the labels go on to their own files.
    if (d.nom.fixe)
        static_cast<void>(
            Ecrit_fichier_destination(d, d.dossier + platform::Nom_fichier_nettoye(d.nom.base + d.nom.extension), {}));
    // Each file gathers, appended, the labels of its code (its languages): written once, then sent
    // once.
    QStringList noms;
    QHash<QString, std::vector<Etiquette_lue>> par_fichier;
    for (const QString& nom : d.fichiers) {
        auto e = Lit_etiquette_envoi(d, nom);
        if (!e) continue;
        if (!Lignes_zeft(e->lignes).balisee) {
            // It cannot be sent in this format: said, it stays in the sending's folder.
            Avertit(Message_sans_balise(e->portee.code));
            continue;
        }
        const QString fichier = platform::Nom_fichier_nettoye(e->portee.code + d.nom.extension);
        if (!par_fichier.contains(fichier)) noms << fichier;
        par_fichier[fichier].push_back(std::move(*e));
    }
    QString dernier;
    int ecrits = 0;
    for (const QString& fichier : noms) {
        const std::vector<Etiquette_lue>& etiquettes = par_fichier[fichier];
        const QString chemin = d.dossier + fichier;
        // The file waiting for the address under that name holds labels that never reached it: this
        // one starts from it, so that one upload carries them all.
        const std::optional<QByteArray> existant = platform::Lit_fichier_octets(chemin);
        const std::optional<QByteArray> attente =
            d.Ftp() ? platform::Lit_fichier_octets(transfer::Dossier_attente_ftp(d.adresse) + fichier) : std::nullopt;
        QByteArray contenu = attente ? *attente : existant.value_or(QByteArray());
        Retient_etat_fichier(d.envoi, chemin, existant);
        std::vector<Etiquette_portee> portees;
        std::vector<Etiquette_ecrite> livrables;
        for (const Etiquette_lue& e : Etiquettes_a_joindre(d, fichier, etiquettes)) {
            portees.push_back(e.portee);
            livrables.push_back({e.portee.code, e.lignes, Ligne_affichee(e.lignes)});
        }
        for (const Etiquette_lue& e : etiquettes) {
            contenu += platform::Octets_windows(Lignes_zeft(e.lignes).lignes);
            portees.push_back(e.portee);
            livrables.push_back({e.portee.code, e.lignes, Ligne_affichee(e.lignes)});
        }
        if (!Ecrit_fichier_destination(d, chemin, contenu)) continue;
        ecrits += int(etiquettes.size());
        dernier = chemin;
        if (!d.envoi.fichiers_joints.contains(chemin)) d.envoi.fichiers_joints << chemin;
        bool gardee = false;
        if (!Livre_fichier_ecrit(d, chemin, portees, &gardee)) {
            // Labels kept for a later sending are not appended twice: the file is put back.
            if (gardee && !(existant ? Remplace_fichier_destination(chemin, *existant, d.canal)
                                     : platform::Efface_fichier(chemin)))
                Avertit(QStringLiteral("Le fichier ") + chemin +
                        QStringLiteral(" n'a pas pu être remis comme avant l'envoi (") + platform::Erreur_ecriture() +
                        QStringLiteral(") : il contient des étiquettes non envoyées, qui y seront ajoutées de nouveau "
                                       "au prochain envoi !"));
            continue;
        }
        for (const Etiquette_ecrite& e : livrables) Livre(d, e);
    }
    d.envoi.nb_elements_envoyes = int16_t(ecrits);
    if (!dernier.isEmpty() && d.Annonce_fin()) MsgBox(QStringLiteral("Fichier ") + dernier + QStringLiteral(" créé !"));
    return Issue_format::Traitee;
}

}  // namespace label_delivery
