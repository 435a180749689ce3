#include "transfer/dispatch/dispatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formats/database_exports/import_tables_export.h"
#include "formats/database_exports/nutriciel_export.h"
#include "formats/database_exports/zov_export.h"
#include "formats/documents/formula_documents.h"
#include "formats/drivers/format_driver.h"
#include "formats/fixed_files/fixed_files.h"
#include "formats/recipe_csv/recipe_csv.h"
#include "formats/rje_destination/rje_destination.h"
#include "formats/sheets/formula_sheets.h"
#include "formats/tagged_files/tagged_files.h"
#include "formats/xml_formula/xml_formula.h"
#include "formula/formulation/production_validation.h"
#include "formula/formulation/versions.h"
#include "formula/import/factory_simplifications.h"
#include "formula/rje/rje_file.h"
#include "formula/sent_list/sent_list.h"
#include "foundation/databases/connections.h"
#include "foundation/services/ftp.h"
#include "foundation/services/mail.h"
#include "foundation/services/printed_files.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/pending_ftp.h"
#include "transfer/opening/factory_opening.h"

namespace transfer {

namespace {

using factories::usine;
using foundation::Ecrit_journal;

const QStringList formats_groupes = {QStringLiteral("ALO"),     QStringLiteral("PR"),   QStringLiteral("NC"),
                                     QStringLiteral("ALL"),     QStringLiteral("ZEFT"), QStringLiteral("DAT"),
                                     QStringLiteral("TRUMELIS")};

bool Est_ouverte(const platform::Connexion_ptr& base) { return base && base->Ouverte(); }

// The report as the mail senders take it, with the attachments of this moment and the formulas
// that reached the destination (`livrees`; all of the file's when none is given).
foundation::Rapport_envoi Rapport(const QString& sujet, const QString& destinataires,
                                  const std::vector<formula::Cle_formule>* livrees) {
    foundation::Rapport_envoi r;
    r.sujet = sujet;
    r.destinataires = destinataires;
    r.formules = true;
    const auto& details = formula::details_elements_envoyes;
    for (int i = 0; size_t(i) < details.size(); ++i) {
        if (livrees && std::find(livrees->begin(), livrees->end(), details[size_t(i)].cle) == livrees->end()) continue;
        r.codes_elements << formula::codes_elements_envoyes.value(i);
        r.lignes_elements << formula::lignes_elements_envoyes.value(i);
        r.medicamenteux << int16_t(formula::medicamenteux_elements_envoyes.value(i) ? -1 : 0);
        r.raisons << formula::raisons_elements_envoyes.value(i);
    }
    r.nb_elements = int16_t(r.codes_elements.size());
    r.fichiers_joints = formats::fichiers_joints.mid(0, formats::Nb_fichiers_joints);
    r.commentaire = commentaire_envoi;
    r.numero_serie_envoi = formats::numero_serie_envoi;
    return r;
}

bool Envoie_courriel(const QString& sujet, const QString& destinataires,
                     const std::vector<formula::Cle_formule>& livrees, bool fichiers = false) {
    const auto& u = usine;
    const auto r = foundation::Envoi_courriel(Rapport(sujet, destinataires, &livrees),
                                              {u.EMAIL_FORMULATEUR_USINE, u.NOM_USINE, u.CODE_USINE_ORBEN});
    if (r.envoye) return true;
    const QString pourquoi = r.erreurs.isEmpty() ? QStringLiteral("la messagerie n'a rien envoyé.") : r.Message();
    Ecrit_journal(QStringLiteral("Courriel non envoyé à ") + destinataires + QStringLiteral(" : ") + pourquoi);
    // The files themselves did not leave: the user must know.
    if (fichiers)
        platform::MsgBox(QStringLiteral("Les formules n'ont pas été envoyées à ") + destinataires +
                             QStringLiteral(" :\n") + pourquoi,
                         platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

// A confirmation list: "MOI" (any case) or a list of addresses that pass the check; others are
// skipped silently.
void Confirme(const QString& liste, const QString& sujet, const std::vector<formula::Cle_formule>& livrees) {
    if (liste.toUpper() == QLatin1String("MOI") || foundation::Verifie_adresses_courriel(liste))
        Envoie_courriel(sujet, liste, livrees);
}

void Sans_envoi(const QString& type_dest) {
    Ecrit_journal(Message_destination_sans_envoi(type_dest));
    platform::MsgBox(Message_destination_sans_envoi(type_dest), platform::Boutons::Ok, platform::Icone::Exclamation);
}

void Format_sans_ecrivain(const QString& format) {
    const QString texte = QStringLiteral("Aucun fichier de formules n'est prévu au format ") + format +
                          QStringLiteral(" : contrôlez les paramètres de l'usine !");
    Ecrit_journal(texte);
    platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
}

// The pending files of a formula destination: the label files (.LLB, and the files of another label
// format, which carry their labels) are the label senders' own, which count their labels as sent
// when they leave.
bool Pas_une_etiquette(const QString& adresse, const QString& nom) {
    return !nom.toUpper().endsWith(QLatin1String("LLB")) && !Porte_un_contenu(adresse, nom);
}

// The "créé sous" message, once the files are on the server.
void Annonce_fichiers_crees(const QString& adresse, const QStringList& fichiers, bool avec_nom) {
    const QString lieu = Adresse_ftp_affichable(adresse);
    if (fichiers.size() == 1)
        platform::MsgBox(QStringLiteral("Le fichier ") +
                         (avec_nom ? QFileInfo(fichiers.first()).fileName() + QLatin1Char(' ') : QString()) +
                         QStringLiteral("a été créé sous ") + lieu + QStringLiteral(" !"));
    else
        platform::MsgBox(QStringLiteral("Les fichiers ont été créés sous ") + lieu + QStringLiteral(" !"));
}

// What one stage did: the files its writers made and the formulas its destination received.
struct Issue_etape {
    QStringList fichiers;                       // the format's files, written
    QStringList fichiers_rje;                   // the extra RJE files of the factory stage, written
    std::vector<formula::Cle_formule> livrees;  // the formulas written into them, or committed
    bool envoi_reussi = true;                   // every FTP send and mail of the stage succeeded
    bool ftp_envoye = false;                    // files went to the FTP server
    QString probleme_ftp;                       // what became of its files when their FTP send failed
};

// Runs one writer: the attachment list and the delivered formulas are this writer's alone.
template <class F>
void Ecrit(Issue_etape& issue, F ecrivain) {
    formats::Fixe_fichiers_joints({});
    formats::formules_livrees.clear();
    ecrivain();
    issue.fichiers = formats::fichiers_joints.mid(0, formats::Nb_fichiers_joints);
    issue.livrees = formats::formules_livrees;
}

// A target that names a folder: the formulas would go nowhere (or into a file of the folder's
// name). Only the factory's XML format writes one file per formula into its folder.
bool Cible_dossier(const QString& cible, const QString& nom, bool un_fichier_par_formule) {
    if (un_fichier_par_formule || (!nom.isEmpty() && !QFileInfo(cible).isDir())) return false;
    const QString texte =
        QStringLiteral("Le fichier de formules ") + cible +
        QStringLiteral(" est un dossier : indiquez un nom de fichier dans les paramètres de l'usine !");
    Ecrit_journal(texte);
    platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    return true;
}

// The management format step.
Issue_etape Format_gestion(const QString& chemin_rje) {
    Issue_etape issue;
    const QString format = usine.FORMAT_FICHIER_FORM_DEST;
    const QString dossier = usine.CHEMIN_FICHIER_FORM_DEST;
    if (format == QLatin1String("RJE") || format == QLatin1String("RJE2")) {
        Ecrit(issue, [&] { formats::Transfert_RJE_format_RJE(chemin_rje, false, false); });
        return issue;
    }
    if (format.startsWith(QLatin1String("DOC("))) {
        const QString cible = dossier + usine.NOM_FICHIER_FORM_DEST;
        if (Cible_dossier(cible, usine.NOM_FICHIER_FORM_DEST, false)) return issue;
        // A document not written is said by its writer, and delivers none of its formulas.
        Ecrit(issue, [&] {
            static_cast<void>(
                formats::Ecrit_document_formules(chemin_rje, cible, format, false, true, formats::fichiers_joints));
            formats::Nb_fichiers_joints = int16_t(formats::fichiers_joints.size());
        });
        return issue;
    }
    const Nommage_format n = Nommage_gestion(format);
    if (!n.connu) {
        Format_sans_ecrivain(format);
        return issue;
    }
    const QString nom = Nom_fichier_destination(usine.NOM_FICHIER_FORM_DEST, n.extension, n.defaut, format, chemin_rje);
    const QString cible = dossier + nom;
    if (Cible_dossier(cible, nom, false)) return issue;
    Ecrit(issue, [&] {
        if (format == QLatin1String("ALL"))
            formats::Transfert_RJE_ALL(chemin_rje, cible);
        else if (format == QLatin1String("XML"))
            formats::Transfert_RJE_XML(chemin_rje, cible);
        else if (format == QLatin1String("VERLAIX")) {
            if (formats::Transfert_RJE_VERLAIX(chemin_rje, cible, true) && formats::Est_site(40))
                formula::Simplifie_fichier_BRAVENNE(cible);
        } else if (format == QLatin1String("DAT"))
            formats::Transfert_RJE_DAT(chemin_rje, cible);
    });
    return issue;
}

// The factory file's name, as the factory format step makes it (empty for the RJE formats and an
// unknown format).
QString Nom_fichier_usine(const QString& chemin_rje) {
    const QString format = usine.FORMAT_FICHIER_FORM_DEST_USINE;
    const Nommage_format n = Nommage_usine(format, formats::Est_site(61), foundation::configuration_site.WORD_PRESENT);
    if (!n.connu) return {};
    return Nom_fichier_destination(usine.NOM_FICHIER_FORM_DEST_USINE, n.extension, n.defaut, format, chemin_rje);
}

// The factory format step.
Issue_etape Format_usine(const QString& chemin_rje, bool kaplund) {
    Issue_etape issue;
    const QString format = usine.FORMAT_FICHIER_FORM_DEST_USINE;
    const QString dossier = usine.CHEMIN_FICHIER_FORM_DEST_USINE;
    if (format == QLatin1String("RJE") || format == QLatin1String("RJE2")) {
        Ecrit(issue, [&] { formats::Transfert_RJE_format_RJE(chemin_rje, true, kaplund); });
        return issue;
    }
    const bool word = foundation::configuration_site.WORD_PRESENT;
    const Nommage_format n = Nommage_usine(format, formats::Est_site(61), word);
    if (!n.connu) {
        Format_sans_ecrivain(format);
        return issue;
    }
    const QString nom = Nom_fichier_usine(chemin_rje);
    const QString cible = dossier + nom;
    // XML without a name: one file per formula in the factory folder.
    if (Cible_dossier(cible, nom, format == QLatin1String("XML") && nom.isEmpty())) return issue;
    Ecrit(issue, [&] {
        if (format == QLatin1String("LIM"))
            formats::Transfert_RJE_LIM(chemin_rje, cible);
        else if (format == QLatin1String("FAB"))
            formats::Transfert_RJE_FAB(chemin_rje, cible);
        else if (format == QLatin1String("CSV"))
            formats::Transfert_RJE_CSV(chemin_rje, cible);
        else if (format == QLatin1String("WUP")) {
            if (formats::Est_site(20)) formula::Regroupe_mp_hors_liste(chemin_rje);
            formats::Transfert_RJE_WUP(chemin_rje, cible);
        } else if (format == QLatin1String("XML"))
            formats::Transfert_RJE_XML(chemin_rje, cible);
        else if (format == QLatin1String("VERLAIX"))
            formats::Transfert_RJE_VERLAIX(chemin_rje, cible, false);
        else if (format == QLatin1String("ALO"))
            formats::Transfert_RJE_ALO(chemin_rje, cible);
        else if (format == QLatin1String("PR"))
            formats::Transfert_RJE_PR(chemin_rje, cible);
        else if (format == QLatin1String("NC"))
            formats::Transfert_RJE_NC(chemin_rje, cible);
        else if (format == QLatin1String("ALL"))
            formats::Transfert_RJE_ALL(chemin_rje, cible);
        else if (format == QLatin1String("ZEFT"))
            formats::Transfert_RJE_ZEFT(chemin_rje, cible);
        else if (format == QLatin1String("DAT"))
            formats::Transfert_RJE_DAT(chemin_rje, cible);
        else if (format == QLatin1String("TRUMELIS"))
            formats::Transfert_RJE_TRUMELIS(chemin_rje, cible);
        else if (format.startsWith(QLatin1String("DOC"))) {
            // Not written: said by its writer, and none of its formulas is delivered.
            static_cast<void>(formats::Ecrit_document_formules(chemin_rje, cible, format, formats::Est_site(30),
                                                               usine.IMPRESSION_FORM_ANALYSE,
                                                               formats::fichiers_joints));
            formats::Nb_fichiers_joints = int16_t(formats::fichiers_joints.size());
        }
    });
    return issue;
}

// The extra RJE file of the factory stage (ENVOI_SYSTEMATIQUE_RJE): under a name of its own, never
// the factory file's.
void Rje_supplementaire(Issue_etape& issue, const QString& chemin_rje) {
    const QString format = usine.FORMAT_FICHIER_FORM_DEST_USINE;
    if (usine.TYPE_DEST_USINE == QLatin1String("TEXTE") || !foundation::configuration_site.ENVOI_SYSTEMATIQUE_RJE ||
        format == QLatin1String("RJE") || format == QLatin1String("RJE2"))
        return;
    Issue_etape rje;
    Ecrit(rje, [&] {
        formats::Transfert_RJE_format_RJE(
            chemin_rje, true, false,
            formats::Nom_rje_supplementaire(usine.NOM_FICHIER_FORM_DEST_USINE, Nom_fichier_usine(chemin_rje)));
    });
    issue.fichiers_rje = rje.fichiers;
}

// Sends the stage's files by FTP when the stage's kind asks for it; a failed send is told once, by
// the message that ends the send, and its files wait for that address. A file that could not wait
// either (no pending folder, a full disk) is never promised to leave later: the user is told to send
// its formulas again.
void Envoi_ftp_etape(Issue_etape& issue, const QString& genre, const QString& adresse) {
    if (genre != QLatin1String("FTP") || adresse.isEmpty()) return;
    QStringList en_attente, non_gardes;
    for (const QString& f : issue.fichiers_rje + issue.fichiers) {
        issue.ftp_envoye = true;
        switch (Envoie_ou_met_en_attente_ftp(f, adresse)) {
            case Issue_ftp::Envoye: break;
            case Issue_ftp::En_attente: en_attente << QFileInfo(f).fileName(); break;
            case Issue_ftp::Non_envoye: non_gardes << QFileInfo(f).fileName(); break;
        }
    }
    if (en_attente.isEmpty() && non_gardes.isEmpty()) return;
    issue.envoi_reussi = false;
    issue.probleme_ftp = Message_probleme_ftp(adresse, en_attente, non_gardes);
    Ecrit_journal(issue.probleme_ftp);
}

// Mails the format's files to the destination's recipients (the extra RJE files stay in the
// folder, as they always did for a mailed destination).
void Envoi_courriel_etape(Issue_etape& issue, const QString& sujet, const QString& destinataires) {
    if (issue.fichiers.isEmpty() || destinataires.isEmpty()) return;
    formats::Fixe_fichiers_joints(issue.fichiers);
    if (!Envoie_courriel(sujet, destinataires, issue.livrees, true)) issue.envoi_reussi = false;
}

// The formulas of the send that did not reach a destination, as the final message lists them.
QStringList Non_livrees(const std::vector<formula::Cle_formule>& livrees) {
    QStringList lignes;
    for (const formula::Element_envoye& e : formula::details_elements_envoyes)
        if (std::find(livrees.begin(), livrees.end(), e.cle) == livrees.end())
            lignes << e.numero + QLatin1Char('/') + e.version + QStringLiteral(" (") + e.nom + QLatin1Char(')');
    return lignes;
}

// Marks the delivered versions of the file as in production in the formulation base.
void Valide_production(const QString& chemin_rje, const std::vector<formula::Cle_formule>& livrees) {
    const auto& site = foundation::configuration_site;
    const bool orig = Est_ouverte(foundation::OraDatabaseOrig);
    if (!(site.MAJ_DATE_PROD_ORBEN && usine.TYPE_ORIGINE == QLatin1String("ORBEN") && formats::formules_a_produire &&
          orig)) {
        Ecrit_journal(QStringLiteral("Je ne dois pas mettre à jour en production (R_MAJ_DATE_PROD = ") +
                      (site.MAJ_DATE_PROD_ORBEN ? QStringLiteral("Vrai") : QStringLiteral("Faux")) +
                      QStringLiteral(", TYPE_ORIGINE = ") + usine.TYPE_ORIGINE +
                      QStringLiteral(", FORMULES_EN_COURS = ") +
                      (formats::formules_a_produire ? QStringLiteral("Vrai") : QStringLiteral("Faux")) +
                      QStringLiteral(", OraDatabaseOrig Is Nothing = ") +
                      (orig ? QStringLiteral("Faux") : QStringLiteral("Vrai")));
        return;
    }
    Ecrit_journal(QStringLiteral("Je dois mettre à jour en production"));
    const int16_t n = formula::Decharge_fichier_rje(chemin_rje);
    const bool silence = site.TRANSFERT_AUTOMATIQUE;
    for (int i = 0; i < n; ++i) {
        const formula::Type_formule& f = formula::formules_lues[size_t(i)];
        // Only what the factory has goes into production.
        if (std::find(livrees.begin(), livrees.end(), formula::Cle_de(f)) == livrees.end()) {
            Ecrit_journal(QStringLiteral("Formule ") + QString::number(f.numero) +
                          QStringLiteral(" non livrée : elle n'est pas mise en production"));
            continue;
        }
        const int32_t version = Version_affichee_a_valider(usine.CODE_USINE_ORBEN, f.indice_version);
        if (f.numero == 0) {
            if (!silence)
                platform::MsgBox(QStringLiteral("Impossible de valider cette formule en usine (NoSpec = 0) !"));
            continue;
        }
        const int32_t interne = formula::Renvoie_version_interne(f.numero, version);
        if (!formula::Valide_formule_en_production(f.numero, interne) && !silence)
            platform::MsgBox(QStringLiteral("Impossible de valider la formule ") + QString::number(f.numero) +
                             QStringLiteral(" en production dans ORBEN !"));
    }
}

void Imprime_transfert(const QString& chemin_rje) {
    Ecrit_journal(QStringLiteral("Avant impression RJE"));
    // The print leaves the attachment list as the format step left it.
    const QStringList joints = formats::fichiers_joints;
    const int16_t nb = formats::Nb_fichiers_joints;
    const foundation::Suivi_pdf pdf;
    if (foundation::configuration_site.WORD_PRESENT)
        formats::Imprime_document_word(chemin_rje, QStringLiteral("DOC(MIX)"), true);
    else
        formats::Imprime_document_formules(chemin_rje, QStringLiteral("DOC(MP)"), true, false);
    pdf.Annonce();
    formats::fichiers_joints = joints;
    formats::Nb_fichiers_joints = nb;
    Ecrit_journal(QStringLiteral("Impression RJE terminée"));
}

// A base writer: its rows are the delivery.
template <class F>
std::vector<formula::Cle_formule> Ecrit_base(F ecrivain) {
    Issue_etape issue;
    Ecrit(issue, ecrivain);
    return issue.livrees;
}

// The management stage: the formulas its destination received.
std::vector<formula::Cle_formule> Etape_gestion(const QString& chemin_rje, bool kaplund, bool supplementees, bool& trie,
                                                QStringList& problemes_ftp) {
    const QString genre = Genre_envoi_destination(usine.TYPE_DEST);
    const QString ftp = usine.FTP_FICHIER_FORM_DEST;
    if (genre == QLatin1String("FTP") && !ftp.isEmpty())
        Renvoie_fichiers_en_attente(ftp, [&ftp](const QString& nom) { return Pas_une_etiquette(ftp, nom); });
    if (!Genre_connu(genre)) {
        Sans_envoi(usine.TYPE_DEST);
        return {};
    }
    std::vector<formula::Cle_formule> livrees;
    if (genre == QLatin1String("BRULVEN")) {
        if (!base_dest_ouverte) return {};
        const bool double_envoi = usine.TYPE_DEST_USINE == QLatin1String("BRULVEN") && usine.TYPE_TRANSFERT == 2;
        Ecrit_journal(QStringLiteral("Je lance Transfert_RJE_BRULVEN(") + chemin_rje +
                      (double_envoi ? QStringLiteral(", True)...") : QStringLiteral(", False)...")));
        livrees = Ecrit_base([&] { formats::Transfert_RJE_BRULVEN(chemin_rje, kaplund); });
    } else if (genre == QLatin1String("NUTRICIEL")) {
        if (!base_dest_ouverte) return {};
        livrees = Ecrit_base([&] { formats::Transfert_RJE_NUTRICIEL(chemin_rje, foundation::OraDatabaseDest); });
    } else if (genre == QLatin1String("AGROELEC")) {
        if (!base_dest_ouverte) return {};
        livrees = Ecrit_base([&] { formats::Transfert_RJE_AGROELEC(chemin_rje, foundation::OraDatabaseDest); });
    } else if (genre == QLatin1String("FERU")) {
        if (!base_dest_ouverte) return {};
        livrees = Ecrit_base(
            [&] { formats::Transfert_RJE_FERU(chemin_rje, usine.BASE_DEST, foundation::OraDatabaseDest, false); });
    } else {
        Issue_etape issue = Format_gestion(chemin_rje);
        // A management document is kept in the folder: it goes neither by FTP nor by mail.
        const bool document = usine.FORMAT_FICHIER_FORM_DEST.startsWith(QLatin1String("DOC("));
        if (!document) Envoi_ftp_etape(issue, genre, ftp);
        if (!issue.probleme_ftp.isEmpty()) problemes_ftp << issue.probleme_ftp;
        formula::Tri_formules_envoyees();
        trie = true;
        if (genre == QLatin1String("EMAIL") && issue.envoi_reussi)
            Envoi_courriel_etape(
                issue,
                supplementees
                    ? QStringLiteral("Envoi de formules supplémentées en gestion pour l'usine de ") + usine.NOM_USINE
                    : QStringLiteral("Envoi de formules en gestion pour l'usine de ") + usine.NOM_USINE,
                usine.EMAIL_FICHIER_FORM_DEST);
        if (issue.ftp_envoye && issue.envoi_reussi && !issue.fichiers.isEmpty())
            Annonce_fichiers_crees(ftp, issue.fichiers, true);
        if (issue.envoi_reussi) livrees = issue.livrees;
    }
    if (!trie) formula::Tri_formules_envoyees();
    trie = true;
    if (!livrees.empty() && usine.ENVOI_EMAIL_CONF && formula::nb_elements_envoyes != 0) {
        formats::Fixe_fichiers_joints({});
        const QString sujet =
            supplementees
                ? QStringLiteral("Envoi de formules supplémentee en gestion pour l'usine de ") + usine.NOM_USINE
                : QStringLiteral("Envoi de formules en gestion pour l'usine de ") + usine.NOM_USINE;
        Confirme(usine.ADRESSE_CONF_1, sujet, livrees);
        Confirme(usine.ADRESSE_CONF_2, sujet, livrees);
    }
    return livrees;
}

// The factory stage: the formulas its destination received. `gestion`: what the management stage
// delivered, which serves a BRULVEN factory destination in mode 2.
std::vector<formula::Cle_formule> Etape_usine(const QString& chemin_rje, bool impression, bool kaplund,
                                              bool supplementees, bool trie,
                                              const std::vector<formula::Cle_formule>& gestion,
                                              QStringList& problemes_ftp) {
    const QString genre = Genre_envoi_destination(usine.TYPE_DEST_USINE);
    const QString ftp = usine.FTP_FICHIER_FORM_DEST_USINE;
    if (genre == QLatin1String("FTP") && !ftp.isEmpty())
        Renvoie_fichiers_en_attente(ftp, [&ftp](const QString& nom) { return Pas_une_etiquette(ftp, nom); });
    if (!Genre_connu(genre)) {
        Sans_envoi(usine.TYPE_DEST_USINE);
        return {};
    }
    std::vector<formula::Cle_formule> livrees;
    Issue_etape issue;
    Rje_supplementaire(issue, chemin_rje);
    if (genre == QLatin1String("BRULVEN")) {
        if (usine.TYPE_TRANSFERT == 3) {
            // The factory stage's own connection: the management one is not opened in mode 3.
            if (base_dest_usine_ouverte)
                livrees = Ecrit_base(
                    [&] { formats::Transfert_RJE_BRULVEN(chemin_rje, false, foundation::AdoConnectionDestUsine); });
        } else if (Genre_envoi_destination(usine.TYPE_DEST) == QLatin1String("BRULVEN")) {
            // In mode 2 the management stage's one call served it.
            livrees = gestion;
        } else {
            Ecrit_journal(message_brulven_sans_gestion);
            platform::MsgBox(message_brulven_sans_gestion, platform::Boutons::Ok, platform::Icone::Exclamation);
        }
    } else if (genre == QLatin1String("NUTRICIEL") || genre == QLatin1String("AGROELEC")) {
        if (base_dest_usine_ouverte)
            livrees = Ecrit_base([&] {
                if (genre == QLatin1String("NUTRICIEL"))
                    formats::Transfert_RJE_NUTRICIEL(chemin_rje, foundation::OraDatabaseDestUsine);
                else
                    formats::Transfert_RJE_AGROELEC(chemin_rje, foundation::OraDatabaseDestUsine);
            });
    } else if (genre == QLatin1String("FERU")) {
        if (base_dest_usine_ouverte)
            livrees = Ecrit_base([&] {
                formats::Transfert_RJE_FERU(chemin_rje, usine.BASE_DEST_USINE, foundation::OraDatabaseDestUsine, true);
            });
    } else {
        const QStringList rje = issue.fichiers_rje;
        issue = Format_usine(chemin_rje, kaplund);
        issue.fichiers_rje = rje;
        Envoi_ftp_etape(issue, genre, ftp);
        if (!issue.probleme_ftp.isEmpty()) problemes_ftp << issue.probleme_ftp;
        if (!trie) formula::Tri_formules_envoyees();
        trie = true;
        if (genre == QLatin1String("EMAIL") && !usine.EMAIL_FICHIER_FORM_DEST_USINE.isEmpty() &&
            !issue.fichiers.isEmpty()) {
            Ecrit_journal(QStringLiteral("Avant envoi message"));
            Envoi_courriel_etape(
                issue,
                (supplementees ? QStringLiteral("Envoi de formules supplémentées en usine pour l'usine de ")
                               : QStringLiteral("Envoi de formules en usine pour l'usine de ")) +
                    usine.NOM_USINE,
                usine.EMAIL_FICHIER_FORM_DEST_USINE);
            Ecrit_journal(QStringLiteral("Message envoyé"));
        }
        if (issue.envoi_reussi) livrees = issue.livrees;
        // The versions go into production only once the factory has them.
        if (!livrees.empty())
            Valide_production(chemin_rje, livrees);
        else
            Ecrit_journal(QStringLiteral("Envoi non abouti : les formules ne sont pas mises en production"));
        formats::Fixe_fichiers_joints(issue.fichiers);
    }
    if (impression) Imprime_transfert(chemin_rje);
    if (!trie) formula::Tri_formules_envoyees();
    if (issue.ftp_envoye && issue.envoi_reussi && !issue.fichiers.isEmpty())
        Annonce_fichiers_crees(ftp, issue.fichiers, false);
    if (!livrees.empty() && usine.ENVOI_EMAIL_CONF_USINE) {
        if (usine.ENVOI_FICHIERS_DOC_USINE) {
            const QString doc = foundation::REP_TEMP + QStringLiteral("~FORMULES.DOC");
            QStringList joints;
            QString type = QStringLiteral("DOC(PR)");
            if (formats::Est_site(30)) {
                formula::Regroupe_mp_hors_liste(chemin_rje);
                type = QStringLiteral("DOC(MP)");
            }
            if (QFile::exists(chemin_rje) &&
                formats::Ecrit_document_formules(chemin_rje, doc, type, false, true, joints))
                formats::Fixe_fichiers_joints({doc});
        } else {
            formats::Fixe_fichiers_joints({});
        }
        const QString messagerie = foundation::configuration_site.TYPE_MESSAGERIE;
        Ecrit_journal(QStringLiteral("Avant envoi message ") + messagerie);
        Ecrit_journal(QStringLiteral("Type messagerie : ") + messagerie);
        const QString sujet = QStringLiteral("Envoi de formules en usine pour l'usine de ") + usine.NOM_USINE;
        Confirme(usine.ADRESSE_CONF_USINE_1, sujet, livrees);
        Confirme(usine.ADRESSE_CONF_USINE_2, sujet, livrees);
        Ecrit_journal(QStringLiteral("Message envoyé."));
    }
    return livrees;
}

}  // namespace

bool Genre_connu(const QString& genre) {
    static const QStringList genres = {
        QStringLiteral("TEXTE"),     QStringLiteral("EMAIL"),    QStringLiteral("FTP"), QStringLiteral("BRULVEN"),
        QStringLiteral("NUTRICIEL"), QStringLiteral("AGROELEC"), QStringLiteral("FERU")};
    return genres.contains(genre);
}

QString Numero_envoi(const QString& chemin_rje) {
    const int barre = std::max(chemin_rje.lastIndexOf(QLatin1Char('/')), chemin_rje.lastIndexOf(QLatin1Char('\\')));
    QString nom = chemin_rje.mid(barre + 1);
    const int souligne = nom.indexOf(QLatin1Char('_'));
    nom = nom.mid(souligne + 1);
    nom.chop(4);
    return nom;
}

QString Nom_fichier_destination(const QString& nom, const QString& extension, const QString& defaut,
                                const QString& format, const QString& chemin_rje) {
    QString n;
    if (!nom.isEmpty() && nom.contains(QLatin1Char('.')))
        n = nom;
    else if (!nom.isEmpty())
        n = nom + extension;
    else
        n = defaut;
    if (format != QLatin1String("FAB") && n.endsWith(QLatin1Char('.'))) n.chop(1);
    if (format == QLatin1String("WUP") && n.startsWith(QLatin1Char('*')) && n.indexOf(QLatin1Char('.')) == 1)
        n = Numero_envoi(chemin_rje) + n.mid(1);
    return n;
}

Nommage_format Nommage_usine(const QString& format, bool site_61, bool word_present) {
    if (format == QLatin1String("LIM")) return {true, QStringLiteral(".LIM"), QStringLiteral("LIM")};
    if (format == QLatin1String("FAB")) return {true, QStringLiteral(".FAB"), QStringLiteral("FAB10")};
    if (format == QLatin1String("CSV")) return {true, QStringLiteral(".CSV"), QStringLiteral("CR.CSV")};
    if (format == QLatin1String("WUP")) return {true, QStringLiteral(".WUP"), QStringLiteral("FORMULES.DAT")};
    if (format == QLatin1String("XML")) return {true, QStringLiteral(".XML"), QString()};
    if (format == QLatin1String("VERLAIX")) return {true, QStringLiteral(".TXT"), QStringLiteral("VERLAIX.TXT")};
    if (formats_groupes.contains(format))
        return {true, QLatin1Char('.') + format,
                site_61 ? QStringLiteral("FORMULES.TXT") : QStringLiteral("FORMULES.") + format};
    if (format.startsWith(QLatin1String("DOC")))
        return {true, word_present ? QStringLiteral(".DOC") : QStringLiteral(".RTF"),
                word_present ? QStringLiteral("FORMULES.DOC") : QStringLiteral("FORMULES.RTF")};
    return {};
}

Nommage_format Nommage_gestion(const QString& format) {
    if (format == QLatin1String("ALL")) return {true, QStringLiteral(".RJE"), QStringLiteral("RJE")};
    if (format == QLatin1String("XML")) return {true, QStringLiteral(".XML"), QString()};
    if (format == QLatin1String("VERLAIX")) return {true, QStringLiteral(".TXT"), QStringLiteral("VERLAIX.TXT")};
    if (format == QLatin1String("DAT")) return {true, QStringLiteral(".DAT"), QStringLiteral("KELPO.DAT")};
    return {};
}

QString Adresse_ftp_affichable(const QString& adresse) {
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
    if (a.utilisateur.isEmpty()) return QStringLiteral("ftp://") + a.hote;
    return QStringLiteral("ftp://") + a.utilisateur + QLatin1Char('@') + a.hote;
}

int32_t Version_affichee_a_valider(const QString& site, int32_t indice_version) {
    if (site == QLatin1String("29")) return indice_version - 200;
    if (site == QLatin1String("26") && indice_version != 100) return indice_version - 100;
    return indice_version;
}

namespace {

// The files of a failed FTP send that could not wait for the next send either.
QString Sans_attente(const QStringList& fichiers) {
    if (fichiers.size() == 1)
        return QStringLiteral("le fichier ") + fichiers.front() +
               QStringLiteral(
                   " n'a pu être ni envoyé ni mis en attente d'envoi, il ne partira pas de lui-même : "
                   "renvoyez ses formules !");
    return QStringLiteral("les fichiers ") + fichiers.join(QStringLiteral(", ")) +
           QStringLiteral(
               " n'ont pu être ni envoyés ni mis en attente d'envoi, ils ne partiront pas d'eux-mêmes : "
               "renvoyez leurs formules !");
}

}  // namespace


QString Message_probleme_ftp(const QString& adresse, const QStringList& en_attente, const QStringList& non_gardes) {
    QStringList parties;
    if (en_attente.size() == 1)
        parties << QStringLiteral("le fichier ") + en_attente.front() +
                       QStringLiteral(" n'a pas été envoyé. Il attend dans ") +
                       QDir::toNativeSeparators(Dossier_attente_ftp(adresse)) +
                       QStringLiteral(
                           " et partira avec le prochain envoi vers cette adresse : il risque de partir avec "
                           "un peu de retard !");
    else if (!en_attente.isEmpty())
        parties << QStringLiteral("les fichiers ") + en_attente.join(QStringLiteral(", ")) +
                       QStringLiteral(" n'ont pas été envoyés. Ils attendent dans ") +
                       QDir::toNativeSeparators(Dossier_attente_ftp(adresse)) +
                       QStringLiteral(
                           " et partiront avec le prochain envoi vers cette adresse : ils risquent de "
                           "partir avec un peu de retard !");
    if (!non_gardes.isEmpty()) parties << Sans_attente(non_gardes);
    return QStringLiteral("Problème de transfert FTP vers ") + Adresse_ftp_affichable(adresse) + QStringLiteral(" : ") +
           parties.join(QStringLiteral("\n"));
}

QString Message_fin_transfert(const Bilan_envoi& bilan) {
    if (bilan.livre) return QStringLiteral("Transfert terminé !");
    if (bilan.non_envoyees_gestion.isEmpty() && bilan.non_envoyees_usine.isEmpty())
        return QStringLiteral("Transfert terminé : aucune formule n'a été envoyée !");
    QString texte = QStringLiteral("Transfert terminé, mais des formules n'ont pas été envoyées.");
    for (const QString& probleme : bilan.problemes_ftp) texte += QStringLiteral("\n\n") + probleme;
    // A box fits the screen: a long list shows its first formulas and how many more there are.
    constexpr int nb_max = 15;
    const auto liste = [&texte](const QString& titre, const QStringList& formules) {
        if (formules.isEmpty()) return;
        texte += QStringLiteral("\n\n") + titre;
        for (const QString& f : formules.mid(0, nb_max)) texte += QStringLiteral("\n  ") + f;
        if (formules.size() > nb_max)
            texte +=
                QStringLiteral("\n  ... et ") + QString::number(formules.size() - nb_max) + QStringLiteral(" autres");
    };
    liste(QStringLiteral("En gestion :"), bilan.non_envoyees_gestion);
    liste(QStringLiteral("En usine :"), bilan.non_envoyees_usine);
    return texte;
}

Bilan_envoi Envoie_formules_usine(const QString& chemin_rje, bool impression, bool kaplund, bool supplementees) {
    Bilan_envoi bilan;
    Ecrit_journal(QStringLiteral("J'analyse le fichier ") + chemin_rje);
    formula::Lit_formules_envoyees(chemin_rje);
    formats::numero_serie_envoi = 0;
    Ecrit_journal(QStringLiteral("Fichier RJE") + usine.CODE_USINE_ORBEN + QStringLiteral(".TMP relu, il contient ") +
                  QString::number(formula::nb_elements_envoyes) + QStringLiteral(" formules..."));
    if (formula::nb_elements_envoyes == 0) return bilan;
    formats::Fixe_fichiers_joints({});
    bilan.livre = true;
    bool trie = false;
    std::vector<formula::Cle_formule> gestion;
    if (usine.TYPE_TRANSFERT != 3) {
        gestion = Etape_gestion(chemin_rje, kaplund, supplementees, trie, bilan.problemes_ftp);
        bilan.non_envoyees_gestion = Non_livrees(gestion);
    }
    Ecrit_journal(QStringLiteral("Type transfert : ") + QString::number(usine.TYPE_TRANSFERT));
    if (usine.TYPE_TRANSFERT > 1 && formula::nb_elements_envoyes != 0)
        bilan.non_envoyees_usine = Non_livrees(
            Etape_usine(chemin_rje, impression, kaplund, supplementees, trie, gestion, bilan.problemes_ftp));
    bilan.livre = bilan.non_envoyees_gestion.isEmpty() && bilan.non_envoyees_usine.isEmpty();
    return bilan;
}

}  // namespace transfer
