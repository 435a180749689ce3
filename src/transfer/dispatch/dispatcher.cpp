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
#include "transfer/opening/factory_opening.h"

namespace transfer {

namespace {

using factories::usine;
using foundation::Ecrit_journal;

const QStringList genres_fichier = {QStringLiteral("TEXTE"), QStringLiteral("EMAIL"), QStringLiteral("FTP")};
const QStringList formats_groupes = {QStringLiteral("ALO"),     QStringLiteral("PR"),   QStringLiteral("NC"),
                                     QStringLiteral("ALL"),     QStringLiteral("ZEFT"), QStringLiteral("DAT"),
                                     QStringLiteral("TRUMELIS")};

bool Est_ouverte(const platform::Connexion_ptr& base) { return base && base->Ouverte(); }

// The report as the mail senders take it, with the attachments of this moment.
foundation::Rapport_envoi Rapport(const QString& sujet, const QString& destinataires) {
    foundation::Rapport_envoi r;
    r.sujet = sujet;
    r.destinataires = destinataires;
    r.formules = true;
    r.nb_elements = formula::nb_elements_envoyes;
    r.codes_elements = formula::codes_elements_envoyes;
    r.lignes_elements = formula::lignes_elements_envoyes;
    for (bool m : formula::medicamenteux_elements_envoyes) r.medicamenteux << int16_t(m ? -1 : 0);
    r.fichiers_joints = formats::fichiers_joints.mid(0, formats::Nb_fichiers_joints);
    r.raisons = formula::raisons_elements_envoyes;
    r.commentaire = commentaire_envoi;
    r.numero_serie_envoi = formats::numero_serie_envoi;
    return r;
}

bool Envoie_courriel(const QString& sujet, const QString& destinataires, bool fichiers = false) {
    const auto& u = usine;
    const auto r = foundation::Envoi_courriel(Rapport(sujet, destinataires),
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
void Confirme(const QString& liste, const QString& sujet) {
    if (liste.toUpper() == QLatin1String("MOI") || foundation::Verifie_adresses_courriel(liste))
        Envoie_courriel(sujet, liste);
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

// The "créé sous" message, once the files are on the server.
void Annonce_fichiers_crees(const QString& adresse, const QString& premier) {
    const QString lieu = Adresse_ftp_affichable(adresse);
    if (formats::Nb_fichiers_joints == 1)
        platform::MsgBox(QStringLiteral("Le fichier ") + (premier.isEmpty() ? QString() : premier + QLatin1Char(' ')) +
                         QStringLiteral("a été créé sous ") + lieu + QStringLiteral(" !"));
    else
        platform::MsgBox(QStringLiteral("Les fichiers ont été créés sous ") + lieu + QStringLiteral(" !"));
}

// What one file stage did.
struct Issue_etape {
    bool ecrit = false;            // the format step wrote its files
    QStringList fichiers;          // the files to send by FTP
    bool envoi_ftp_reussi = true;  // every FTP send of the stage succeeded
    bool ftp_tente = false;
};

// Sends the stage's files by FTP when the stage's kind asks for it; a failed send says so once.
void Envoi_ftp_etape(Issue_etape& issue, const QString& genre, const QString& adresse) {
    if (genre != QLatin1String("FTP") || adresse.isEmpty() || !issue.ecrit) return;
    for (const QString& f : std::as_const(issue.fichiers)) {
        issue.ftp_tente = true;
        if (!Envoie_fichier_ftp(f, adresse)) issue.envoi_ftp_reussi = false;
    }
    if (!issue.envoi_ftp_reussi) platform::MsgBox(message_probleme_ftp, platform::Boutons::Ok);
}

QString Premier_joint() {
    if (formats::Nb_fichiers_joints < 1 || formats::fichiers_joints.isEmpty()) return QString();
    return QFileInfo(formats::fichiers_joints.first()).fileName();
}

// The management format step.
Issue_etape Format_gestion(const QString& chemin_rje) {
    Issue_etape issue;
    const QString format = usine.FORMAT_FICHIER_FORM_DEST;
    const QString dossier = usine.CHEMIN_FICHIER_FORM_DEST;
    if (format == QLatin1String("RJE") || format == QLatin1String("RJE2")) {
        issue.ecrit = formats::Transfert_RJE_format_RJE(chemin_rje, false, false);
        return issue;  // it sends its files itself
    }
    if (format.startsWith(QLatin1String("DOC("))) {
        const QString cible = dossier + usine.NOM_FICHIER_FORM_DEST;
        issue.ecrit =
            formats::Ecrit_document_formules(chemin_rje, cible, format, false, true, formats::fichiers_joints);
        formats::Nb_fichiers_joints = int16_t(formats::fichiers_joints.size());
        return issue;
    }
    const Nommage_format n = Nommage_gestion(format);
    if (!n.connu) {
        Format_sans_ecrivain(format);
        return issue;
    }
    const QString nom = Nom_fichier_destination(usine.NOM_FICHIER_FORM_DEST, n.extension, n.defaut, format, chemin_rje);
    const QString cible = dossier + nom;
    if (format == QLatin1String("ALL"))
        issue.ecrit = formats::Transfert_RJE_ALL(chemin_rje, cible);
    else if (format == QLatin1String("XML"))
        issue.ecrit = formats::Transfert_RJE_XML(chemin_rje, cible);
    else if (format == QLatin1String("VERLAIX")) {
        issue.ecrit = formats::Transfert_RJE_VERLAIX(chemin_rje, cible, true);
        if (issue.ecrit && formats::Est_site(40)) formula::Simplifie_fichier_BRAVENNE(cible);
    } else if (format == QLatin1String("DAT"))
        issue.ecrit = formats::Transfert_RJE_DAT(chemin_rje, cible);
    if (issue.ecrit) issue.fichiers = nom.isEmpty() ? formats::fichiers_joints : QStringList{cible};
    return issue;
}

// The factory format step.
Issue_etape Format_usine(const QString& chemin_rje, bool kaplund) {
    Issue_etape issue;
    const QString format = usine.FORMAT_FICHIER_FORM_DEST_USINE;
    const QString dossier = usine.CHEMIN_FICHIER_FORM_DEST_USINE;
    if (format == QLatin1String("RJE") || format == QLatin1String("RJE2")) {
        issue.ecrit = formats::Transfert_RJE_format_RJE(chemin_rje, true, kaplund);
        return issue;  // it sends its files itself
    }
    const bool word = foundation::configuration_site.WORD_PRESENT;
    const Nommage_format n = Nommage_usine(format, formats::Est_site(61), word);
    if (!n.connu) {
        Format_sans_ecrivain(format);
        return issue;
    }
    const QString nom =
        Nom_fichier_destination(usine.NOM_FICHIER_FORM_DEST_USINE, n.extension, n.defaut, format, chemin_rje);
    const QString cible = dossier + nom;
    if (format == QLatin1String("LIM"))
        issue.ecrit = formats::Transfert_RJE_LIM(chemin_rje, cible);
    else if (format == QLatin1String("FAB"))
        issue.ecrit = formats::Transfert_RJE_FAB(chemin_rje, cible);
    else if (format == QLatin1String("CSV"))
        issue.ecrit = formats::Transfert_RJE_CSV(chemin_rje, cible);
    else if (format == QLatin1String("WUP")) {
        if (formats::Est_site(20)) formula::Regroupe_mp_hors_liste(chemin_rje);
        issue.ecrit = formats::Transfert_RJE_WUP(chemin_rje, cible);
    } else if (format == QLatin1String("XML"))
        issue.ecrit = formats::Transfert_RJE_XML(chemin_rje, cible);
    else if (format == QLatin1String("VERLAIX"))
        issue.ecrit = formats::Transfert_RJE_VERLAIX(chemin_rje, cible, false);
    else if (format == QLatin1String("ALO"))
        issue.ecrit = formats::Transfert_RJE_ALO(chemin_rje, cible);
    else if (format == QLatin1String("PR"))
        issue.ecrit = formats::Transfert_RJE_PR(chemin_rje, cible);
    else if (format == QLatin1String("NC"))
        issue.ecrit = formats::Transfert_RJE_NC(chemin_rje, cible);
    else if (format == QLatin1String("ALL"))
        issue.ecrit = formats::Transfert_RJE_ALL(chemin_rje, cible);
    else if (format == QLatin1String("ZEFT"))
        issue.ecrit = formats::Transfert_RJE_ZEFT(chemin_rje, cible);
    else if (format == QLatin1String("DAT"))
        issue.ecrit = formats::Transfert_RJE_DAT(chemin_rje, cible);
    else if (format == QLatin1String("TRUMELIS"))
        issue.ecrit = formats::Transfert_RJE_TRUMELIS(chemin_rje, cible);
    else if (format.startsWith(QLatin1String("DOC"))) {
        issue.ecrit = formats::Ecrit_document_formules(chemin_rje, cible, format, formats::Est_site(30),
                                                       usine.IMPRESSION_FORM_ANALYSE, formats::fichiers_joints);
        formats::Nb_fichiers_joints = int16_t(formats::fichiers_joints.size());
    }
    // XML files written one per formula (no name): every file the writer wrote goes.
    if (issue.ecrit) issue.fichiers = nom.isEmpty() ? formats::fichiers_joints : QStringList{cible};
    return issue;
}

// Marks the versions of the file as in production in the formulation base.
void Valide_production(const QString& chemin_rje) {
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

// The management stage. True when its destination received the formulas.
bool Etape_gestion(const QString& chemin_rje, bool kaplund, bool supplementees, bool& trie) {
    const QString genre = Genre_envoi_destination(usine.TYPE_DEST);
    const QString ftp = usine.FTP_FICHIER_FORM_DEST;
    if (genre == QLatin1String("FTP") && !ftp.isEmpty()) Renvoie_fichiers_en_attente(ftp);
    if (!Genre_connu(genre)) {
        Sans_envoi(usine.TYPE_DEST);
        return false;
    }
    bool livre = true;
    if (genre == QLatin1String("BRULVEN")) {
        if (!base_dest_ouverte) return false;
        const bool double_envoi = usine.TYPE_DEST_USINE == QLatin1String("BRULVEN") && usine.TYPE_TRANSFERT == 2;
        Ecrit_journal(QStringLiteral("Je lance Transfert_RJE_BRULVEN(") + chemin_rje +
                      (double_envoi ? QStringLiteral(", True)...") : QStringLiteral(", False)...")));
        formats::Transfert_RJE_BRULVEN(chemin_rje, kaplund);
    } else if (genre == QLatin1String("NUTRICIEL")) {
        if (!base_dest_ouverte) return false;
        formats::Transfert_RJE_NUTRICIEL(chemin_rje, foundation::OraDatabaseDest);
    } else if (genre == QLatin1String("AGROELEC")) {
        if (!base_dest_ouverte) return false;
        formats::Transfert_RJE_AGROELEC(chemin_rje, foundation::OraDatabaseDest);
    } else if (genre == QLatin1String("FERU")) {
        if (!base_dest_ouverte) return false;
        formats::Transfert_RJE_FERU(chemin_rje, usine.BASE_DEST, foundation::OraDatabaseDest, false);
    } else {
        Issue_etape issue = Format_gestion(chemin_rje);
        Envoi_ftp_etape(issue, genre, ftp);
        livre = issue.ecrit && issue.envoi_ftp_reussi;
    }
    formula::Tri_formules_envoyees();
    trie = true;
    const QString sujet_gestion = QStringLiteral("Envoi de formules en gestion pour l'usine de ") + usine.NOM_USINE;
    if (genre == QLatin1String("EMAIL") && !usine.EMAIL_FICHIER_FORM_DEST.isEmpty() && livre)
        livre = Envoie_courriel(
            supplementees
                ? QStringLiteral("Envoi de formules supplémentées en gestion pour l'usine de ") + usine.NOM_USINE
                : sujet_gestion,
            usine.EMAIL_FICHIER_FORM_DEST, true);
    if (genre == QLatin1String("FTP") && !ftp.isEmpty() && livre) Annonce_fichiers_crees(ftp, Premier_joint());
    if (livre && usine.ENVOI_EMAIL_CONF && formula::nb_elements_envoyes != 0) {
        formats::Fixe_fichiers_joints({});
        const QString sujet =
            supplementees
                ? QStringLiteral("Envoi de formules supplémentee en gestion pour l'usine de ") + usine.NOM_USINE
                : sujet_gestion;
        Confirme(usine.ADRESSE_CONF_1, sujet);
        Confirme(usine.ADRESSE_CONF_2, sujet);
    }
    return livre;
}

// The factory stage.
void Etape_usine(const QString& chemin_rje, bool impression, bool kaplund, bool supplementees, bool trie) {
    const QString genre = Genre_envoi_destination(usine.TYPE_DEST_USINE);
    const QString ftp = usine.FTP_FICHIER_FORM_DEST_USINE;
    if (genre == QLatin1String("FTP") && !ftp.isEmpty()) Renvoie_fichiers_en_attente(ftp);
    if (!Genre_connu(genre)) {
        Sans_envoi(usine.TYPE_DEST_USINE);
        return;
    }
    bool livre = true;
    const QString format = usine.FORMAT_FICHIER_FORM_DEST_USINE;
    if (usine.TYPE_DEST_USINE != QLatin1String("TEXTE") && foundation::configuration_site.ENVOI_SYSTEMATIQUE_RJE &&
        format != QLatin1String("RJE") && format != QLatin1String("RJE2"))
        formats::Transfert_RJE_format_RJE(chemin_rje, true, false);
    if (genre == QLatin1String("BRULVEN")) {
        // In mode 2 the management stage's one call served it, when that stage is BRULVEN too.
        if (usine.TYPE_TRANSFERT == 3) {
            if (base_dest_usine_ouverte)
                formats::Transfert_RJE_BRULVEN(chemin_rje, false);
            else
                livre = false;
        } else if (Genre_envoi_destination(usine.TYPE_DEST) != QLatin1String("BRULVEN")) {
            livre = false;
            Ecrit_journal(message_brulven_sans_gestion);
            platform::MsgBox(message_brulven_sans_gestion, platform::Boutons::Ok, platform::Icone::Exclamation);
        }
    } else if (genre == QLatin1String("NUTRICIEL") || genre == QLatin1String("AGROELEC")) {
        if (!base_dest_usine_ouverte)
            livre = false;
        else if (genre == QLatin1String("NUTRICIEL"))
            formats::Transfert_RJE_NUTRICIEL(chemin_rje, foundation::OraDatabaseDestUsine);
        else
            formats::Transfert_RJE_AGROELEC(chemin_rje, foundation::OraDatabaseDestUsine);
    } else if (genre == QLatin1String("FERU")) {
        if (base_dest_usine_ouverte)
            formats::Transfert_RJE_FERU(chemin_rje, usine.BASE_DEST_USINE, foundation::OraDatabaseDestUsine, true);
        else
            livre = false;
    } else {
        formats::Fixe_fichiers_joints({});
        Issue_etape issue = Format_usine(chemin_rje, kaplund);
        Envoi_ftp_etape(issue, genre, ftp);
        livre = issue.ecrit && issue.envoi_ftp_reussi;
        if (!trie) formula::Tri_formules_envoyees();
        trie = true;
        if (genre == QLatin1String("EMAIL") && !usine.EMAIL_FICHIER_FORM_DEST_USINE.isEmpty() && issue.ecrit) {
            Ecrit_journal(QStringLiteral("Avant envoi message"));
            const QString sujet =
                (supplementees ? QStringLiteral("Envoi de formules supplémentées en usine pour l'usine de ")
                               : QStringLiteral("Envoi de formules en usine pour l'usine de ")) +
                usine.NOM_USINE;
            livre = Envoie_courriel(sujet, usine.EMAIL_FICHIER_FORM_DEST_USINE, true) && livre;
            Ecrit_journal(QStringLiteral("Message envoyé"));
        }
        // The versions go into production only once the factory has them.
        if (livre)
            Valide_production(chemin_rje);
        else
            Ecrit_journal(QStringLiteral("Envoi non abouti : les formules ne sont pas mises en production"));
    }
    if (impression) Imprime_transfert(chemin_rje);
    if (!trie) formula::Tri_formules_envoyees();
    if (genre == QLatin1String("FTP") && !ftp.isEmpty() && livre) Annonce_fichiers_crees(ftp, QString());
    if (livre && usine.ENVOI_EMAIL_CONF_USINE) {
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
        Confirme(usine.ADRESSE_CONF_USINE_1, sujet);
        Confirme(usine.ADRESSE_CONF_USINE_2, sujet);
        Ecrit_journal(QStringLiteral("Message envoyé."));
    }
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

QString Dossier_attente_ftp() { return foundation::REP_TEMP + QStringLiteral("AttenteFTP/"); }

namespace {
bool Envoi_brut(const QString& chemin, const QString& adresse) {
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
    return foundation::Transfert_ftp(QStringLiteral("ENVOI"), chemin, QLatin1Char('/') + QFileInfo(chemin).fileName(),
                                     a.hote, QString(), a.utilisateur, a.mot_de_passe, false);
}
}  // namespace

bool Envoie_fichier_ftp(const QString& chemin, const QString& adresse) {
    if (Envoi_brut(chemin, adresse)) return true;
    // Kept for the next send: the copy replaces an older pending file of that name, which the new
    // file supersedes.
    const QString attente = Dossier_attente_ftp();
    QDir().mkpath(attente);
    const QString copie = attente + QFileInfo(chemin).fileName();
    if (QFileInfo(copie).absoluteFilePath() != QFileInfo(chemin).absoluteFilePath()) {
        QFile::remove(copie);
        if (!QFile::copy(chemin, copie))
            Ecrit_journal(QStringLiteral("Impossible de mettre en attente le fichier ") + chemin);
        else
            Ecrit_journal(QStringLiteral("Fichier mis en attente d'envoi FTP : ") + copie);
    }
    return false;
}

QStringList Renvoie_fichiers_en_attente(const QString& adresse) {
    QStringList envoyes;
    const QDir dossier(Dossier_attente_ftp());
    if (!dossier.exists()) return envoyes;
    for (const QString& nom : dossier.entryList(QDir::Files, QDir::Name)) {
        if (nom.toUpper().endsWith(QLatin1String("LLB"))) continue;  // the label senders' own
        const QString chemin = dossier.absoluteFilePath(nom);
        Ecrit_journal(QStringLiteral("Renvoi du fichier en attente ") + nom + QStringLiteral(" vers ") +
                      Adresse_ftp_affichable(adresse));
        // It leaves the pending folder only once the server has it.
        if (Envoi_brut(chemin, adresse)) {
            QFile::remove(chemin);
            envoyes << nom;
        }
    }
    return envoyes;
}

int32_t Version_affichee_a_valider(const QString& site, int32_t indice_version) {
    if (site == QLatin1String("29")) return indice_version - 200;
    if (site == QLatin1String("26") && indice_version != 100) return indice_version - 100;
    return indice_version;
}

void Envoie_formules_usine(const QString& chemin_rje, bool impression, bool kaplund, bool supplementees) {
    Ecrit_journal(QStringLiteral("J'analyse le fichier ") + chemin_rje);
    formula::Lit_formules_envoyees(chemin_rje);
    formats::numero_serie_envoi = 0;
    Ecrit_journal(QStringLiteral("Fichier RJE") + usine.CODE_USINE_ORBEN + QStringLiteral(".TMP relu, il contient ") +
                  QString::number(formula::nb_elements_envoyes) + QStringLiteral(" formules..."));
    if (formula::nb_elements_envoyes == 0) return;
    formats::Fixe_fichiers_joints({});
    bool trie = false;
    if (usine.TYPE_TRANSFERT != 3) Etape_gestion(chemin_rje, kaplund, supplementees, trie);
    Ecrit_journal(QStringLiteral("Type transfert : ") + QString::number(usine.TYPE_TRANSFERT));
    if (usine.TYPE_TRANSFERT > 1 && formula::nb_elements_envoyes != 0)
        Etape_usine(chemin_rje, impression, kaplund, supplementees, trie);
}

}  // namespace transfer
