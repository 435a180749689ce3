#include "transfer/dispatch/dispatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <array>
#include <map>

#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formats/database_exports/import_tables_export.h"
#include "formats/database_exports/nutriciel_export.h"
#include "formats/database_exports/zov_export.h"
#include "formats/documents/formula_documents.h"
#include "formats/drivers/format_driver.h"
#include "formats/drivers/format_table.h"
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
#include "platform/system/file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/formula_deliveries.h"
#include "transfer/dispatch/formula_queue.h"
#include "transfer/dispatch/pending_ftp.h"
#include "transfer/dispatch/sent_versions.h"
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
// that reached the destination (`livrees`; all of the file's when none is given): the send's own,
// then those of `attente` among them (formulas that waited for their server and left with this
// send: the factory's office is told of them as of the others).
foundation::Rapport_envoi Rapport(const QString& sujet, const QString& destinataires,
                                  const std::vector<formula::Cle_formule>* livrees,
                                  const std::vector<Formule_rje>& attente = {}) {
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
    QStringList parties;
    for (const Formule_rje& w : attente) {
        const formula::Cle_formule& c = w.element.cle;
        if (livrees && std::find(livrees->begin(), livrees->end(), c) == livrees->end()) continue;
        if (std::any_of(details.begin(), details.end(), [&](const formula::Element_envoye& d) { return d.cle == c; }))
            continue;
        QStringList lignes = platform::Decode_windows(w.octets).split(QLatin1Char('\n'));
        for (QString& ligne : lignes)
            while (ligne.endsWith(QLatin1Char('\r'))) ligne.chop(1);
        const formula::Element_liste e = formula::Element_de_formule(lignes);
        r.codes_elements << e.code;
        r.lignes_elements << e.ligne;
        r.medicamenteux << int16_t(e.medicamenteux ? -1 : 0);
        r.raisons << e.raison;
        parties << Formule_affichee(w.element);
    }
    r.nb_elements = int16_t(r.codes_elements.size());
    r.fichiers_joints = formats::fichiers_joints.mid(0, formats::Nb_fichiers_joints);
    r.commentaire = commentaire_envoi;
    if (!parties.isEmpty()) {
        if (!r.commentaire.isEmpty()) r.commentaire += QStringLiteral("\r\n");
        r.commentaire +=
            (parties.size() == 1 ? QStringLiteral("Partie avec cet envoi après avoir attendu le serveur : ")
                                 : QStringLiteral("Parties avec cet envoi après avoir attendu le serveur : ")) +
            parties.join(QStringLiteral(", "));
    }
    r.numero_serie_envoi = formats::numero_serie_envoi;
    return r;
}

bool Envoie_courriel(const QString& sujet, const QString& destinataires,
                     const std::vector<formula::Cle_formule>& livrees, bool fichiers = false,
                     const std::vector<Formule_rje>& attente = {}) {
    const auto& u = usine;
    const auto r = foundation::Envoi_courriel(Rapport(sujet, destinataires, &livrees, attente),
                                              {u.EMAIL_FORMULATEUR_USINE, u.NOM_USINE, u.CODE_USINE_ORBEN});
    if (r.envoye) return true;
    const QString pourquoi = r.erreurs.isEmpty() ? QStringLiteral("la messagerie n'a rien envoyé.") : r.Message();
    Ecrit_journal(QStringLiteral("Courriel non envoyé à ") + destinataires + QStringLiteral(" : ") + pourquoi);
    // Left for some of its recipients: the factory's mailbox has the files, and the formulas are
    // delivered; those it missed are named, for the user to forward it.
    if (r.Parti()) {
        if (fichiers) {
            QStringList formules;
            for (const formula::Cle_formule& c : livrees)
                formules << QString::number(c.numero) + QLatin1Char('/') + QString::number(c.version);
            platform::MsgBox(foundation::Message_courriel_partiel(
                                 QStringLiteral("des formules ") + formules.join(QStringLiteral(", ")), r,
                                 QStringLiteral("les paramètres de l'usine")),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
        }
        return true;
    }
    // The files themselves did not leave: the user must know.
    if (fichiers)
        platform::MsgBox(QStringLiteral("Les formules n'ont pas été envoyées à ") + destinataires +
                             QStringLiteral(" :\n") + pourquoi,
                         platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

// A confirmation list: "MOI" (any case) or a list of addresses that pass the check; others are
// skipped silently.
void Confirme(const QString& liste, const QString& sujet, const std::vector<formula::Cle_formule>& livrees,
              const std::vector<Formule_rje>& attente) {
    if (liste.toUpper() == QLatin1String("MOI") || foundation::Verifie_adresses_courriel(liste))
        Envoie_courriel(sujet, liste, livrees, false, attente);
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
    QStringList fichiers;                           // the format's files, written
    QStringList fichiers_rje;                       // the extra RJE files of the factory stage, written
    std::vector<formula::Cle_formule> livrees;      // the formulas written into them, or committed
    std::vector<formula::Cle_formule> livrees_rje;  // those written into the extra RJE files
    formats::Fichiers_livres fichiers_livres;       // the file of each formula, where one is made per formula
    bool envoi_reussi = true;                       // every FTP send and mail of the stage succeeded
    bool ftp_envoye = false;                        // files went to the FTP server
    QString probleme_ftp;                           // what became of its files when their FTP send failed
};

// Runs one writer: the attachment list and the delivered formulas are this writer's alone.
template <class F>
void Ecrit(Issue_etape& issue, F ecrivain) {
    formats::Fixe_fichiers_joints({});
    formats::formules_livrees.clear();
    formats::fichiers_livres.clear();
    ecrivain();
    issue.fichiers = formats::fichiers_joints.mid(0, formats::Nb_fichiers_joints);
    issue.livrees = formats::formules_livrees;
    issue.fichiers_livres = formats::fichiers_livres;
}

// The formulas a file of the stage holds: those its writer wrote into it, where the writer makes a
// file per formula; all it wrote where it makes one file.
std::vector<formula::Cle_formule> Formules_du_fichier(const std::vector<formula::Cle_formule>& livrees,
                                                      const formats::Fichiers_livres& fichiers, const QString& chemin) {
    std::vector<formula::Cle_formule> dedans;
    for (const formula::Cle_formule& c : livrees) {
        bool nommee = false, ici = false;
        for (const auto& [cle, fichier] : fichiers)
            if (cle == c) {
                nommee = true;
                ici = ici || fichier == chemin;
            }
        if (!nommee || ici) dedans.push_back(c);
    }
    return dedans;
}

// A stage of the send as its deliveries are followed.
struct Etape {
    QString nom;      // etape_gestion or etape_usine
    QString genre;    // the destination's kind
    QString format;   // its file format
    QString adresse;  // its FTP address
    // The send's own formulas go into production once delivered (the factory stage, when the send
    // puts them in).
    bool production = false;
    // Delivered versions can go into production at all (the factory stage, the dates set by the site,
    // the formulation base open): those that waited for the address go as their own send meant.
    bool base_production = false;
    QString Destination() const { return Destination_formules(nom, genre); }
};

// The send under way: its RJE file and formulas, its delivery journal, and what its end tells of
// the FTP queues.
struct Envoi_en_cours {
    QString chemin_rje;
    std::vector<Formule_rje> formules;
    Livraisons_formules journal;
    QStringList messages;
};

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

// The management format step: the writers read `chemin_rje`; the file's name is made from the send's
// own RJE file, `nommage` (the send's number).
Issue_etape Format_gestion(const QString& chemin_rje, const QString& nommage) {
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
    const QString nom = Nom_fichier_destination(usine.NOM_FICHIER_FORM_DEST, n.extension, n.defaut, format, nommage);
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

// The factory format step, as the management one.
Issue_etape Format_usine(const QString& chemin_rje, const QString& nommage, bool kaplund) {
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
    const QString nom = Nom_fichier_usine(nommage);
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
bool Avec_rje_supplementaire() {
    const QString format = usine.FORMAT_FICHIER_FORM_DEST_USINE;
    return usine.TYPE_DEST_USINE != QLatin1String("TEXTE") && foundation::configuration_site.ENVOI_SYSTEMATIQUE_RJE &&
           format != QLatin1String("RJE") && format != QLatin1String("RJE2");
}

void Rje_supplementaire(Issue_etape& issue, const QString& chemin_rje, const QString& nommage) {
    if (!Avec_rje_supplementaire()) return;
    Issue_etape rje;
    Ecrit(rje, [&] {
        formats::Transfert_RJE_format_RJE(
            chemin_rje, true, false,
            formats::Nom_rje_supplementaire(usine.NOM_FICHIER_FORM_DEST_USINE, Nom_fichier_usine(nommage)));
    });
    issue.fichiers_rje = rje.fichiers;
    issue.livrees_rje = rje.livrees;
}

// The RJE file a stage's writer reads: the send's, followed by the waiting formulas taken in
// (`suffixe` names the copy). The send's own when there are none; empty when the copy cannot be
// written (journaled).
QString Rje_avec_attente(const Envoi_en_cours& e, const std::vector<Formule_rje>& attente, const QString& suffixe) {
    if (attente.empty()) return e.chemin_rje;
    const QFileInfo rje(e.chemin_rje);
    const QString copie =
        rje.path() + QLatin1Char('/') + rje.completeBaseName() + QLatin1Char('_') + suffixe + QStringLiteral(".TMP");
    auto octets = platform::Lit_fichier_octets(e.chemin_rje);
    if (octets) {
        for (const Formule_rje& f : attente) *octets += f.octets;
        if (platform::Remplace_fichier_octets(copie, *octets)) return copie;
    }
    Ecrit_journal(QStringLiteral("Fichier de travail non écrit : ") + copie + QStringLiteral(" (") +
                  platform::Erreur_ecriture() + QLatin1Char(')'));
    return {};
}

// What confirms a stage's send (its factory's confirmation document, "Imprimer le transfert") is
// made from what its destination received, nothing else: an RJE file of the work folder, beside the
// send's own (`suffixe` names it), of the formulas among `formules` (the send's, and the waiting
// ones the stage took) that reached it (`livrees`), as the stage's files carried them, in their
// order. `ecrit` false when they could not be written (journaled); the path is empty then, and when
// none reached the destination.
QString Rje_des_livrees(const Envoi_en_cours& e, const std::vector<Formule_rje>& formules,
                        const std::vector<formula::Cle_formule>& livrees, const QString& suffixe, bool& ecrit) {
    ecrit = true;
    QByteArray octets;
    std::vector<formula::Cle_formule> prises;
    for (const Formule_rje& f : formules) {
        const formula::Cle_formule& c = f.element.cle;
        if (std::find(livrees.begin(), livrees.end(), c) == livrees.end() ||
            std::find(prises.begin(), prises.end(), c) != prises.end())
            continue;
        prises.push_back(c);
        if (!octets.isEmpty() && !octets.endsWith('\n')) octets += "\r\n";
        octets += f.octets;
    }
    if (octets.isEmpty()) return {};
    const QFileInfo rje(e.chemin_rje);
    const QString chemin =
        rje.path() + QLatin1Char('/') + rje.completeBaseName() + QLatin1Char('_') + suffixe + QStringLiteral(".TMP");
    if (platform::Remplace_fichier_octets(chemin, octets)) return chemin;
    ecrit = false;
    Ecrit_journal(QStringLiteral("Fichier de travail non écrit : ") + chemin + QStringLiteral(" (") +
                  platform::Erreur_ecriture() + QLatin1Char(')'));
    return {};
}

void Efface_fichier_de_travail(const QString& chemin) {
    if (!chemin.isEmpty() && !platform::Efface_fichier(chemin))
        Ecrit_journal(QStringLiteral("Fichier de travail non supprimé : ") + chemin + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
}

// What the end of a send says of formulas that waited for an FTP address: "La formule X, qui
// attendait l'envoi vers <lieu>" then `une`, or for several "Les formules X, Y, qui attendaient..."
// then `plusieurs`.
QString Phrase_attente(const QStringList& formules, const QString& lieu, const QString& une, const QString& plusieurs) {
    const bool seule = formules.size() == 1;
    return (seule ? QStringLiteral("La formule ") : QStringLiteral("Les formules ")) +
           formules.join(QStringLiteral(", ")) +
           (seule ? QStringLiteral(", qui attendait l'envoi vers ")
                  : QStringLiteral(", qui attendaient l'envoi vers ")) +
           lieu + (seule ? une : plusieurs);
}

// What a stage's FTP address has waiting, as this send takes it (formula_queue.h), and the RJE files
// its writers read.
struct File_etape {
    File_formules file;
    QString rje_fichier, rje_supplementaire;
    QStringList copies_rje;                     // the copies made for the writers, removed after the stage
    std::vector<Formule_rje> formules;          // every formula the stage's files may carry
    std::vector<formula::Cle_formule> attente;  // the waiting formulas taken in
};

// The local file a stage's format adds each send's formulas to, after what earlier sends wrote
// there (TRUMELIS, ALL); empty for a format whose file is made anew at each send.
QString Fichier_complete(const Etape& etape, const QString& chemin_rje) {
    const formats::Format_formule* format = formats::Format_de_code(etape.format);
    if (!format || format->suppression != formats::Suppression_cible::Non) return {};
    if (etape.nom == etape_usine) return usine.CHEMIN_FICHIER_FORM_DEST_USINE + Nom_fichier_usine(chemin_rje);
    const Nommage_format n = Nommage_gestion(etape.format);
    if (!n.connu) return {};
    return usine.CHEMIN_FICHIER_FORM_DEST +
           Nom_fichier_destination(usine.NOM_FICHIER_FORM_DEST, n.extension, n.defaut, etape.format, chemin_rje);
}

// Whether a stage's destination takes the formulas that wait for an FTP address into the files it
// writes: a format's file kept in a folder, mailed or sent by FTP (not a management document, which
// stays in its folder, nor rows of a base).
bool Prend_les_attentes(const QString& genre, const QString& format) {
    return (genre == QLatin1String("TEXTE") || genre == QLatin1String("EMAIL") || genre == QLatin1String("FTP")) &&
           !format.startsWith(QLatin1String("DOC("));
}

// Before a stage writes its files: the files of its FTP address that wait without their formulas'
// description (put to wait by an older version of the program) leave first, as they always did;
// the described ones are taken in, whatever address they waited for (formula_queue.h). The user is
// told of what is withdrawn.
File_etape Prend_file(Envoi_en_cours& e, const Etape& etape, bool supplementaire) {
    File_etape f;
    f.rje_fichier = f.rje_supplementaire = e.chemin_rje;
    f.formules = e.formules;
    if (!Prend_les_attentes(etape.genre, etape.nom == etape_gestion ? etape.format : QString())) return f;
    const QString adresse = etape.genre == QLatin1String("FTP") ? etape.adresse : QString();
    if (!adresse.isEmpty())
        Renvoie_fichiers_en_attente(adresse, [&adresse](const QString& nom) {
            return Pas_une_etiquette(adresse, nom) && !Porte_des_formules(adresse, nom);
        });
    f.file = Prend_file_formules(adresse, etape.nom, etape.format, supplementaire ? QStringLiteral("RJE") : QString(),
                                 e.formules, e.journal, Est_ouverte(foundation::OraDatabaseOrig),
                                 Fichier_complete(etape, e.chemin_rje));
    for (const Retrait& r : f.file.retraits)
        e.messages << Phrase_attente({r.affichee}, r.lieu, QStringLiteral(", n'en part pas : ") + r.raison, {});
    for (const Retrait& r : f.file.sans_production)
        e.messages << Phrase_attente(
            {r.affichee}, r.lieu,
            QStringLiteral(", reste dans le fichier que cet envoi complète mais n'est pas mise en production : ") +
                r.raison,
            {});
    for (const QString& nom : f.file.deja_livres)
        Ecrit_journal(QStringLiteral("Le fichier en attente ") + nom + QStringLiteral(" était déjà parti vers ") +
                      Adresse_ftp_affichable(adresse));
    // The taken formulas go into copies of the send's file; without them, nothing is taken.
    const auto copie = [&](const std::vector<Formule_rje>& attente, const QString& suffixe, QString& rje) {
        const QString chemin = Rje_avec_attente(e, attente, suffixe);
        if (chemin.isEmpty()) return false;
        rje = chemin;
        if (chemin != e.chemin_rje) f.copies_rje << chemin;
        return true;
    };
    if (!copie(f.file.pour_fichier, etape.nom, f.rje_fichier) ||
        !copie(f.file.pour_rje, etape.nom + QStringLiteral("_RJE"), f.rje_supplementaire)) {
        f.file.remplaces.clear();
        f.file.pour_fichier.clear();
        f.file.pour_rje.clear();
        f.file.dans_le_fichier.clear();
        f.rje_fichier = f.rje_supplementaire = e.chemin_rje;
    }
    for (const auto* prises : {&f.file.pour_fichier, &f.file.pour_rje, &f.file.dans_le_fichier})
        for (const Formule_rje& w : *prises) {
            if (std::find(f.attente.begin(), f.attente.end(), w.element.cle) != f.attente.end()) continue;
            f.attente.push_back(w.element.cle);
            f.formules.push_back(w);
        }
    return f;
}

// The formulas of a stage's files (`cles`) meant for production once the factory has them: the
// send's own when its list is "A produire", those that waited for the address as the send that
// wrote them meant, whatever the list of the send they leave with.
std::vector<formula::Cle_formule> Voulues_en_production(const Envoi_en_cours& e, const Etape& etape,
                                                        const File_etape& f,
                                                        const std::vector<formula::Cle_formule>& cles) {
    std::vector<formula::Cle_formule> voulues;
    if (etape.nom != etape_usine) return voulues;
    for (const formula::Cle_formule& c : cles) {
        const bool de_l_envoi =
            std::any_of(e.formules.begin(), e.formules.end(), [&](const Formule_rje& w) { return w.element.cle == c; });
        if (de_l_envoi ? formats::formules_a_produire
                       : std::find(f.file.a_produire.begin(), f.file.a_produire.end(), c) != f.file.a_produire.end())
            voulues.push_back(c);
    }
    return voulues;
}

// Those that go into production once delivered by this send.
std::vector<formula::Cle_formule> A_produire(const Envoi_en_cours& e, const Etape& etape, const File_etape& f,
                                             const std::vector<formula::Cle_formule>& cles) {
    return etape.base_production ? Voulues_en_production(e, etape, f, cles) : std::vector<formula::Cle_formule>{};
}

// The waiting formulas that the file this send added to held already: they are in it, and go with
// it.
void Compte_formules_du_fichier(Issue_etape& issue, const File_etape& f) {
    if (issue.fichiers.isEmpty()) return;
    for (const Formule_rje& w : f.file.dans_le_fichier) issue.livrees.push_back(w.element.cle);
}

// What a stage's files reached.
struct Livraison_etape {
    std::vector<formula::Cle_formule> livrees;  // the formulas whose files reached the destination
    QStringList copies;                         // the delivered copies that decide production
};

// The formulas of the stage's files whose file reached the destination (`livres`): each formula
// follows its own file.
std::vector<formula::Cle_formule> Formules_arrivees(const Issue_etape& issue, const QStringList& livres) {
    std::vector<formula::Cle_formule> oui, non;
    for (const QString& fichier : issue.fichiers)
        for (const formula::Cle_formule& c : Formules_du_fichier(issue.livrees, issue.fichiers_livres, fichier))
            (livres.contains(fichier) ? oui : non).push_back(c);
    std::vector<formula::Cle_formule> livrees;
    for (const formula::Cle_formule& c : oui)
        if (std::find(non.begin(), non.end(), c) == non.end() &&
            std::find(livrees.begin(), livrees.end(), c) == livrees.end())
            livrees.push_back(c);
    return livrees;
}

// A file that went up from the queue is noted out of it once it is gone from there (one that
// could not be removed stays noted in it: the next send finds it went, and removes it).
void Note_hors_file(Envoi_en_cours& e, const QString& place, const QString& copie, const QString& destination) {
    if (!QFileInfo::exists(place)) e.journal.Retiree(copie, destination);
}

// The pending folder of an address as the user is told where a version waits, with who sent it.
QString Lieu_attente(const QString& adresse) {
    const QString dossier = QDir::toNativeSeparators(Dossier_attente_ftp(adresse));
    return foundation::login_windows.isEmpty() ? dossier
                                               : dossier + QStringLiteral(" (") + foundation::login_windows + ')';
}

// The waiting files a stage took in leave the queue once every formula they held is in one of its
// files that reached the destination or waits in its place (`gardees`, a formula standing for any
// of its versions), or was withdrawn; `places`: the paths this send's own files took in the queue
// (a waiting file there was replaced by them).
void Retire_remplaces(Envoi_en_cours& e, const Etape& etape, const File_etape& f,
                      const std::vector<formula::Cle_formule>& gardees, const QSet<QString>& places) {
    const QString destination = Destination_formules(etape.nom, QStringLiteral("FTP"));
    for (const File_formules::Remplace& r : f.file.remplaces) {
        const QString chemin = r.dossier + r.nom;
        if (places.contains(chemin)) continue;
        const bool partie = std::all_of(r.cles.begin(), r.cles.end(), [&](const formula::Cle_formule& c) {
            return std::any_of(gardees.begin(), gardees.end(),
                               [&](const formula::Cle_formule& g) { return g.Meme_formule(c); }) ||
                   std::find(f.file.retirees_cles.begin(), f.file.retirees_cles.end(), c) != f.file.retirees_cles.end();
        });
        if (!partie) continue;
        if (const Copie_notee* c = e.journal.Copie_du_fichier(chemin)) e.journal.Retiree(c->id, destination);
        if (!Retire_du_dossier_en_attente(r.dossier, r.nom))
            Ecrit_journal(QStringLiteral("Fichier en attente remplacé non retiré : ") + chemin + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
    }
}

// Sends the stage's files to its FTP address. Each file goes into the address's queue first, with
// the formulas it carries (so that a later send finds them, whatever becomes of this one), then up
// from there; each delivery is noted in the delivery journal the moment the server has the file,
// before it leaves the queue. A failed send is told once, by the message that ends the send, and its
// files wait for that address. A file that could not wait either (no pending folder, a full disk) is
// sent straight, and when that fails too it is never promised to leave later: the user is told to
// send its formulas again. The waiting files whose formulas this send took leave the queue once
// every one of those formulas is in a file of this send that went up or waits.
Livraison_etape Envoi_ftp_etape(Envoi_en_cours& e, const Etape& etape, Issue_etape& issue, File_etape& f) {
    Livraison_etape l;
    const QString& adresse = etape.adresse;
    const QString destination = etape.Destination();
    const QString dossier = Dossier_attente_ftp(adresse);
    // What the server said of each upload: the reason of a failure is shown, and its refusal of
    // renames once.
    std::vector<Bilan_ftp> bilans;
    const auto preuve = [&bilans] {
        return bilans.empty() ? QString() : foundation::Mot_confirmation_ftp(bilans.back().confirmation);
    };
    struct Place {
        QString chemin, copie;
    };
    std::map<QString, Place> places;  // this send's files waiting in the queue, by their name there
    QStringList livres, en_attente, non_gardes;
    std::map<QString, QString> copies;  // the journal's copy of each file
    for (const QString& fichier : issue.fichiers_rje + issue.fichiers) {
        issue.ftp_envoye = true;
        const bool rje = issue.fichiers_rje.contains(fichier);
        const std::vector<formula::Cle_formule> dedans =
            rje ? issue.livrees_rje : Formules_du_fichier(issue.livrees, issue.fichiers_livres, fichier);
        std::vector<Formule_rje> portees;
        for (const formula::Cle_formule& c : dedans)
            for (const Formule_rje& w : f.formules)
                if (w.element.cle == c) {
                    portees.push_back(w);
                    break;
                }
        // The extra RJE file decides no formula's production: the factory's own file does.
        const std::vector<formula::Cle_formule> a_produire =
            rje ? std::vector<formula::Cle_formule>{} : A_produire(e, etape, f, dedans);
        const QString copie = e.journal.Inscrit(fichier, destination, a_produire, !a_produire.empty());
        copies[fichier] = copie;
        const QString nom = QFileInfo(fichier).fileName();
        // A waiting file of that name is replaced: it is out of the queue.
        const QString place = platform::Nom_fichier_nettoye(nom);
        if (const Copie_notee* c = e.journal.Copie_du_fichier(dossier + place)) e.journal.Retiree(c->id, destination);
        if (Met_en_attente_ftp(fichier, adresse,
                               Contenu_formules(etape.nom, rje ? QStringLiteral("RJE") : etape.format, portees,
                                                Voulues_en_production(e, etape, f, dedans), adresse))) {
            e.journal.Autre_fichier(copie, dossier + place);
            e.journal.En_attente(copie, destination);
            places[place] = {fichier, copie};
            // Known to every workstation before it goes up: a version another one keeps waiting is
            // overtaken from now on, whatever becomes of this send.
            if (!rje) Note_versions_envoyees(etape.nom, dedans, false, Lieu_attente(adresse));
        } else {
            // The queue takes nothing: straight up, or waiting without its description if the queue
            // takes it now.
            switch (Envoie_ou_met_en_attente_ftp(fichier, adresse, {}, {}, bilans.emplace_back())) {
                case Issue_ftp::Envoye:
                    e.journal.Livree(copie, destination, preuve());
                    livres << fichier;
                    break;
                case Issue_ftp::En_attente: en_attente << nom; break;
                case Issue_ftp::Non_envoye: non_gardes << nom; break;
            }
        }
    }
    // The waiting files whose formulas are all in this send's files, or withdrawn, leave the queue.
    std::vector<formula::Cle_formule> gardees;
    for (const QString& fichier : issue.fichiers_rje + issue.fichiers) {
        const QString nom = QFileInfo(fichier).fileName();
        if (non_gardes.contains(nom) || en_attente.contains(nom)) continue;
        const bool rje = issue.fichiers_rje.contains(fichier);
        for (const formula::Cle_formule& c :
             rje ? issue.livrees_rje : Formules_du_fichier(issue.livrees, issue.fichiers_livres, fichier))
            gardees.push_back(c);
    }
    QSet<QString> chemins_places;
    for (const auto& [nom, place] : places) chemins_places.insert(dossier + nom);
    Retire_remplaces(e, etape, f, gardees, chemins_places);
    // Up from the queue, each noted delivered before it leaves it.
    const QStringList partis = Renvoie_fichiers_en_attente(
        adresse, [&](const QString& nom) { return places.count(nom) > 0; },
        [&](const QString& nom, const QString&) { e.journal.Livree(places[nom].copie, destination, preuve()); },
        bilans);
    QString motif;
    for (const Bilan_ftp& b : bilans) {
        // What the server did (refused renames, did not answer, kept part of a cut file and what became
        // of it), each said once in the send's end.
        for (const QString& note : b.notes)
            if (!e.messages.contains(note)) e.messages << note;
        if (b.issue != Issue_ftp::Envoye && !b.motif.isEmpty() && motif.isEmpty()) motif = b.motif;
    }
    for (const auto& [nom, place] : places)
        if (partis.contains(nom)) {
            Note_hors_file(e, dossier + nom, place.copie, destination);
            livres << place.chemin;
        } else {
            en_attente << QFileInfo(place.chemin).fileName();
        }
    for (const formula::Cle_formule& c : Formules_arrivees(issue, livres)) l.livrees.push_back(c);
    for (const QString& fichier : issue.fichiers)
        if (livres.contains(fichier)) l.copies << copies[fichier];
    if (en_attente.isEmpty() && non_gardes.isEmpty()) return l;
    issue.envoi_reussi = false;
    issue.probleme_ftp = Message_probleme_ftp(adresse, en_attente, non_gardes, motif);
    Ecrit_journal(issue.probleme_ftp);
    return l;
}

// Mails the format's files to the destination's recipients (the extra RJE files stay in the
// folder, as they always did for a mailed destination). A mail that left for some of its recipients
// delivered the files: they have them, and sending it again would double them there.
void Envoi_courriel_etape(Envoi_en_cours& e, const Etape& etape, const File_etape& f, Issue_etape& issue,
                          Livraison_etape& l, const QString& sujet, const QString& destinataires) {
    if (issue.fichiers.isEmpty() || destinataires.isEmpty()) return;
    QStringList copies;
    for (const QString& fichier : issue.fichiers)
        copies << e.journal.Inscrit(fichier, etape.Destination(),
                                    Formules_du_fichier(issue.livrees, issue.fichiers_livres, fichier),
                                    etape.production);
    formats::Fixe_fichiers_joints(issue.fichiers);
    if (!Envoie_courriel(sujet, destinataires, issue.livrees, true, f.formules)) {
        issue.envoi_reussi = false;
        return;
    }
    for (const QString& copie : copies) e.journal.Livree(copie, etape.Destination());
    l.livrees = issue.livrees;
    l.copies = copies;
}

// The files written in a folder are delivered as they are written.
void Livre_dans_le_dossier(Envoi_en_cours& e, const Etape& etape, const Issue_etape& issue, Livraison_etape& l) {
    for (const QString& fichier : issue.fichiers_rje + issue.fichiers) {
        const bool rje = issue.fichiers_rje.contains(fichier);
        const QString copie =
            e.journal.Inscrit(fichier, etape.Destination(),
                              rje ? std::vector<formula::Cle_formule>{}
                                  : Formules_du_fichier(issue.livrees, issue.fichiers_livres, fichier),
                              etape.production);
        e.journal.Livree(copie, etape.Destination());
        if (!rje) l.copies << copie;
    }
    l.livrees = issue.livrees;
}

// The formulas of the send that did not reach a destination, as the final message lists them.
QStringList Non_livrees(const std::vector<formula::Cle_formule>& livrees) {
    QStringList lignes;
    for (const formula::Element_envoye& e : formula::details_elements_envoyes)
        if (std::find(livrees.begin(), livrees.end(), e.cle) == livrees.end())
            lignes << e.numero + QLatin1Char('/') + e.version + QStringLiteral(" (") + e.nom + QLatin1Char(')');
    return lignes;
}

// Whether delivered versions can go into production in the formulation base at all.
bool Production_base() {
    const auto& site = foundation::configuration_site;
    return site.MAJ_DATE_PROD_ORBEN && usine.TYPE_ORIGINE == QLatin1String("ORBEN") &&
           Est_ouverte(foundation::OraDatabaseOrig);
}

// Whether the send's own delivered versions go into production.
bool Production_possible() { return Production_base() && formats::formules_a_produire; }

// Marks the delivered versions meant for it as in production in the formulation base, and notes it
// in the journal of the copies that delivered them. Gives the versions now in production.
std::vector<formula::Cle_formule> Valide_production(Envoi_en_cours& e, const Etape& etape, const File_etape& f,
                                                    const Livraison_etape& l) {
    const auto& site = foundation::configuration_site;
    const std::vector<formula::Cle_formule> a_produire = A_produire(e, etape, f, l.livrees);
    if (a_produire.empty()) {
        const bool orig = Est_ouverte(foundation::OraDatabaseOrig);
        Ecrit_journal(QStringLiteral("Je ne dois pas mettre à jour en production (R_MAJ_DATE_PROD = ") +
                      (site.MAJ_DATE_PROD_ORBEN ? QStringLiteral("Vrai") : QStringLiteral("Faux")) +
                      QStringLiteral(", TYPE_ORIGINE = ") + usine.TYPE_ORIGINE +
                      QStringLiteral(", FORMULES_EN_COURS = ") +
                      (formats::formules_a_produire ? QStringLiteral("Vrai") : QStringLiteral("Faux")) +
                      QStringLiteral(", OraDatabaseOrig Is Nothing = ") +
                      (orig ? QStringLiteral("Faux") : QStringLiteral("Vrai")));
        return {};
    }
    Ecrit_journal(QStringLiteral("Je dois mettre à jour en production"));
    std::vector<formula::Cle_formule> validees = Met_en_production(a_produire);
    for (const QString& copie : l.copies) e.journal.En_production(copie);
    return validees;
}

// "Imprimer le transfert": the formulas the stage's destination received with the send (`livrees`
// among `formules`), never one that did not go; nothing when none reached it, which the end of the
// send says.
void Imprime_transfert(Envoi_en_cours& e, const std::vector<Formule_rje>& formules,
                       const std::vector<formula::Cle_formule>& livrees, const QString& etape) {
    bool ecrit = true;
    const QString chemin_rje = Rje_des_livrees(e, formules, livrees, QStringLiteral("IMPRESSION_") + etape, ecrit);
    if (!ecrit) {
        platform::MsgBox(QStringLiteral("Le transfert n'a pas pu être imprimé : le fichier de travail n'a pas pu "
                                        "être écrit dans ") +
                             QDir::toNativeSeparators(QFileInfo(e.chemin_rje).path()) + QStringLiteral(" (") +
                             platform::Erreur_ecriture() + QStringLiteral(")."),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    if (chemin_rje.isEmpty()) {
        const QString texte = QStringLiteral("Le transfert n'est pas imprimé : ") +
                              (etape == etape_usine ? QStringLiteral("la destination usine")
                                                    : QStringLiteral("la destination de gestion")) +
                              QStringLiteral(" n'a reçu aucune formule.");
        Ecrit_journal(texte);
        e.messages << texte;
        return;
    }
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
    Efface_fichier_de_travail(chemin_rje);
    Ecrit_journal(QStringLiteral("Impression RJE terminée"));
}

// A base writer (`ecrivain`, given what to do after each formula's commit): its rows are the
// delivery. A formula whose production follows this stage (`etape.production`) is noted delivered in
// the delivery journal the moment its rows are committed, then put into production from that note:
// a send stopped in between is finished by the next one. The writer puts nothing into production
// itself: a management base in mode 2 does not decide it, the factory's destination does.
template <class F>
std::vector<formula::Cle_formule> Ecrit_base(Envoi_en_cours& e, const Etape& etape, F ecrivain) {
    Issue_etape issue;
    const formats::Suivi_livraison suivi = [&e, &etape](const formula::Type_formule& f) {
        if (!etape.production) return;
        const formula::Cle_formule cle = formula::Cle_de(f);
        const QString copie = e.journal.Inscrit_rangees(etape.Destination(), cle, true);
        e.journal.Livree(copie, etape.Destination());
        Ecrit_journal(QStringLiteral("Je dois mettre à jour en production"));
        static_cast<void>(Met_en_production({cle}));
        // Done, whatever the base said: a version it refuses stays refused.
        e.journal.En_production(copie);
    };
    Ecrit(issue, [&] { ecrivain(suivi); });
    return issue.livrees;
}

// What became of the waiting formulas a stage took in: those that reached the destination with this
// send, said in its end, by the address they waited for, apart from those put into production then
// (`validees`).
void Dit_attente_partie(Envoi_en_cours& e, const File_etape& f, const Livraison_etape& l,
                        const std::vector<formula::Cle_formule>& validees) {
    // By address, then left alone or left and put into production.
    std::map<QString, std::array<QStringList, 2>> parties;
    QStringList lieux;
    for (const formula::Cle_formule& c : f.attente) {
        if (std::find(l.livrees.begin(), l.livrees.end(), c) == l.livrees.end()) continue;
        const bool validee = std::find(validees.begin(), validees.end(), c) != validees.end();
        const QString lieu = f.file.Lieu(c);
        if (!lieux.contains(lieu)) lieux << lieu;
        for (const Formule_rje& w : f.formules)
            if (w.element.cle == c) {
                parties[lieu][validee] << Formule_affichee(w.element);
                break;
            }
    }
    for (const QString& lieu : lieux)
        for (const bool validee : {true, false}) {
            const QStringList& formules = parties[lieu][validee];
            if (formules.isEmpty()) continue;
            e.messages << Phrase_attente(
                formules, lieu,
                validee ? QStringLiteral(", est partie avec cet envoi et est mise en production.")
                        : QStringLiteral(", est partie avec cet envoi."),
                validee ? QStringLiteral(", sont parties avec cet envoi et sont mises en production.")
                        : QStringLiteral(", sont parties avec cet envoi."));
        }
}

// The waiting formulas a stage took in that reached its destination with it.
std::vector<Formule_rje> Attente_partie(const File_etape& f, const Livraison_etape& l) {
    std::vector<Formule_rje> parties;
    for (const Formule_rje& w : f.formules)
        if (std::find(f.attente.begin(), f.attente.end(), w.element.cle) != f.attente.end() &&
            std::find(l.livrees.begin(), l.livrees.end(), w.element.cle) != l.livrees.end())
            parties.push_back(w);
    return parties;
}

// After a stage's files were kept in a folder or mailed: the waiting files whose formulas reached
// the destination leave the queue (an FTP stage did it as its files went up or waited). Then what
// reached the destination is known to every workstation (sent_versions.h), at `lieu`.
void Suite_livraison(Envoi_en_cours& e, const Etape& etape, const File_etape& f, const Livraison_etape& l,
                     const QString& lieu) {
    if (etape.genre != QLatin1String("FTP") && !l.livrees.empty()) Retire_remplaces(e, etape, f, l.livrees, {});
    Note_versions_envoyees(etape.nom, l.livrees, true, lieu);
}

// Where a stage's files went, as the user is told where a newer version was delivered.
QString Lieu_livraison(const Etape& etape, const QString& dossier, const QString& destinataires) {
    if (etape.genre == QLatin1String("FTP") && !etape.adresse.isEmpty()) return Adresse_ftp_affichable(etape.adresse);
    if (etape.genre == QLatin1String("EMAIL")) return destinataires;
    return QDir::toNativeSeparators(dossier);
}

// The formulas of the send among `livrees`.
std::vector<formula::Cle_formule> De_l_envoi(const Envoi_en_cours& e,
                                             const std::vector<formula::Cle_formule>& livrees) {
    std::vector<formula::Cle_formule> envoi;
    for (const formula::Cle_formule& c : livrees)
        if (std::any_of(e.formules.begin(), e.formules.end(), [&](const Formule_rje& f) { return f.element.cle == c; }))
            envoi.push_back(c);
    return envoi;
}

void Efface_copies(const File_etape& f) {
    for (const QString& copie : f.copies_rje) Efface_fichier_de_travail(copie);
}

// The management stage: the formulas of the send its destination received.
// `impression`: "Imprimer le transfert" at a factory whose one destination is this one (mode 1).
std::vector<formula::Cle_formule> Etape_gestion(Envoi_en_cours& e, bool kaplund, bool supplementees, bool impression,
                                                bool& trie, QStringList& problemes_ftp) {
    const QString& chemin_rje = e.chemin_rje;
    const QString genre_gestion = Genre_envoi_destination(usine.TYPE_DEST);
    // A management base decides production only where it is the send's one destination (mode 1), or
    // where its write is the factory destination's too (ZOV on both stages in mode 2): otherwise the
    // factory's destination does, which alone tells that the factory has a version.
    const bool zov_des_deux = usine.TYPE_TRANSFERT == 2 && genre_gestion == QLatin1String("BRULVEN") &&
                              Genre_envoi_destination(usine.TYPE_DEST_USINE) == QLatin1String("BRULVEN");
    const bool production_gestion = ((usine.TYPE_TRANSFERT <= 1 && (genre_gestion == QLatin1String("NUTRICIEL") ||
                                                                    genre_gestion == QLatin1String("AGROELEC"))) ||
                                     zov_des_deux) &&
                                    Production_possible();
    const Etape etape{etape_gestion, genre_gestion, usine.FORMAT_FICHIER_FORM_DEST, usine.FTP_FICHIER_FORM_DEST,
                      production_gestion};
    const QString& genre = etape.genre;
    const QString& ftp = etape.adresse;
    // A management document is kept in the folder: it goes neither by FTP nor by mail.
    const bool document = usine.FORMAT_FICHIER_FORM_DEST.startsWith(QLatin1String("DOC("));
    File_etape file = Prend_file(e, document ? Etape{} : etape, false);
    if (!Genre_connu(genre)) {
        Sans_envoi(usine.TYPE_DEST);
        return {};
    }
    std::vector<formula::Cle_formule> livrees;
    // Everything its destination received, the formulas that waited for it included, and those.
    std::vector<formula::Cle_formule> toutes;
    std::vector<Formule_rje> attente;
    if (genre == QLatin1String("BRULVEN")) {
        if (!base_dest_ouverte) return {};
        const bool double_envoi = usine.TYPE_DEST_USINE == QLatin1String("BRULVEN") && usine.TYPE_TRANSFERT == 2;
        Ecrit_journal(QStringLiteral("Je lance Transfert_RJE_BRULVEN(") + chemin_rje +
                      (double_envoi ? QStringLiteral(", True)...") : QStringLiteral(", False)...")));
        livrees = Ecrit_base(e, etape, [&](const formats::Suivi_livraison& suivi) {
            formats::Transfert_RJE_BRULVEN(chemin_rje, kaplund, nullptr, suivi);
        });
    } else if (genre == QLatin1String("NUTRICIEL")) {
        if (!base_dest_ouverte) return {};
        livrees = Ecrit_base(e, etape, [&](const formats::Suivi_livraison& suivi) {
            formats::Transfert_RJE_NUTRICIEL(chemin_rje, foundation::OraDatabaseDest, suivi);
        });
    } else if (genre == QLatin1String("AGROELEC")) {
        if (!base_dest_ouverte) return {};
        livrees = Ecrit_base(e, etape, [&](const formats::Suivi_livraison& suivi) {
            formats::Transfert_RJE_AGROELEC(chemin_rje, foundation::OraDatabaseDest, formats::Schema_AGROELEC(true),
                                            suivi);
        });
    } else if (genre == QLatin1String("FERU")) {
        if (!base_dest_ouverte) return {};
        // The QIR base of the management destination never decides production (production_gestion).
        livrees = Ecrit_base(e, etape, [&](const formats::Suivi_livraison& suivi) {
            formats::Transfert_RJE_FERU(chemin_rje, usine.BASE_DEST, foundation::OraDatabaseDest, suivi);
        });
    } else {
        Issue_etape issue = Format_gestion(file.rje_fichier, chemin_rje);
        Compte_formules_du_fichier(issue, file);
        Livraison_etape l;
        if (genre == QLatin1String("FTP") && !ftp.isEmpty() && !document)
            l = Envoi_ftp_etape(e, etape, issue, file);
        else if (genre != QLatin1String("EMAIL"))
            Livre_dans_le_dossier(e, etape, issue, l);
        if (!issue.probleme_ftp.isEmpty()) problemes_ftp << issue.probleme_ftp;
        formula::Tri_formules_envoyees();
        trie = true;
        if (genre == QLatin1String("EMAIL") && issue.envoi_reussi)
            Envoi_courriel_etape(
                e, etape, file, issue, l,
                supplementees
                    ? QStringLiteral("Envoi de formules supplémentées en gestion pour l'usine de ") + usine.NOM_USINE
                    : QStringLiteral("Envoi de formules en gestion pour l'usine de ") + usine.NOM_USINE,
                usine.EMAIL_FICHIER_FORM_DEST);
        if (issue.ftp_envoye && issue.envoi_reussi && !issue.fichiers.isEmpty())
            Annonce_fichiers_crees(ftp, issue.fichiers, true);
        if (!document)
            Suite_livraison(e, etape, file, l,
                            Lieu_livraison(etape, usine.CHEMIN_FICHIER_FORM_DEST, usine.EMAIL_FICHIER_FORM_DEST));
        Dit_attente_partie(e, file, l, {});
        livrees = De_l_envoi(e, l.livrees);
        toutes = l.livrees;
        attente = Attente_partie(file, l);
    }
    // A base's rows: what it took.
    if (toutes.empty()) toutes = livrees;
    Efface_copies(file);
    if (impression) Imprime_transfert(e, file.formules, toutes, etape_gestion);
    if (!trie) formula::Tri_formules_envoyees();
    trie = true;
    if (!toutes.empty() && usine.ENVOI_EMAIL_CONF && formula::nb_elements_envoyes != 0) {
        formats::Fixe_fichiers_joints({});
        const QString sujet =
            supplementees
                ? QStringLiteral("Envoi de formules supplémentee en gestion pour l'usine de ") + usine.NOM_USINE
                : QStringLiteral("Envoi de formules en gestion pour l'usine de ") + usine.NOM_USINE;
        Confirme(usine.ADRESSE_CONF_1, sujet, toutes, attente);
        Confirme(usine.ADRESSE_CONF_2, sujet, toutes, attente);
    }
    return livrees;
}

// The factory stage: the formulas of the send its destination received. `gestion`: what the
// management stage delivered, which serves a BRULVEN factory destination in mode 2.
std::vector<formula::Cle_formule> Etape_usine(Envoi_en_cours& e, bool impression, bool kaplund, bool supplementees,
                                              bool trie, const std::vector<formula::Cle_formule>& gestion,
                                              QStringList& problemes_ftp) {
    const QString& chemin_rje = e.chemin_rje;
    const Etape etape{etape_usine,
                      Genre_envoi_destination(usine.TYPE_DEST_USINE),
                      usine.FORMAT_FICHIER_FORM_DEST_USINE,
                      usine.FTP_FICHIER_FORM_DEST_USINE,
                      Production_possible(),
                      Production_base()};
    const QString& genre = etape.genre;
    const QString& ftp = etape.adresse;
    File_etape file = Prend_file(e, etape, Avec_rje_supplementaire());
    if (!Genre_connu(genre)) {
        Sans_envoi(usine.TYPE_DEST_USINE);
        Efface_copies(file);
        return {};
    }
    std::vector<formula::Cle_formule> livrees;
    // Everything its destination received, the formulas that waited for it included, and those.
    std::vector<formula::Cle_formule> toutes;
    std::vector<Formule_rje> attente;
    Issue_etape issue;
    Rje_supplementaire(issue, file.rje_supplementaire, chemin_rje);
    if (genre == QLatin1String("BRULVEN")) {
        if (usine.TYPE_TRANSFERT == 3) {
            // The factory stage's own connection: the management one is not opened in mode 3.
            if (base_dest_usine_ouverte)
                livrees = Ecrit_base(e, etape, [&](const formats::Suivi_livraison& suivi) {
                    formats::Transfert_RJE_BRULVEN(chemin_rje, false, foundation::AdoConnectionDestUsine, suivi);
                });
        } else if (Genre_envoi_destination(usine.TYPE_DEST) == QLatin1String("BRULVEN")) {
            // In mode 2 the management stage's one call served it, and put into production what it
            // took.
            livrees = gestion;
        } else {
            Ecrit_journal(message_brulven_sans_gestion);
            platform::MsgBox(message_brulven_sans_gestion, platform::Boutons::Ok, platform::Icone::Exclamation);
        }
    } else if (genre == QLatin1String("NUTRICIEL") || genre == QLatin1String("AGROELEC")) {
        if (base_dest_usine_ouverte)
            livrees = Ecrit_base(e, etape, [&](const formats::Suivi_livraison& suivi) {
                if (genre == QLatin1String("NUTRICIEL"))
                    formats::Transfert_RJE_NUTRICIEL(chemin_rje, foundation::OraDatabaseDestUsine, suivi);
                else
                    formats::Transfert_RJE_AGROELEC(chemin_rje, foundation::OraDatabaseDestUsine,
                                                    formats::Schema_AGROELEC(false), suivi);
            });
    } else if (genre == QLatin1String("FERU")) {
        if (base_dest_usine_ouverte)
            livrees = Ecrit_base(e, etape, [&](const formats::Suivi_livraison& suivi) {
                formats::Transfert_RJE_FERU(chemin_rje, usine.BASE_DEST_USINE, foundation::OraDatabaseDestUsine, suivi);
            });
    } else {
        const QStringList rje = issue.fichiers_rje;
        const std::vector<formula::Cle_formule> livrees_rje = issue.livrees_rje;
        issue = Format_usine(file.rje_fichier, chemin_rje, kaplund);
        Compte_formules_du_fichier(issue, file);
        issue.fichiers_rje = rje;
        issue.livrees_rje = livrees_rje;
        Livraison_etape l;
        if (genre == QLatin1String("FTP") && !ftp.isEmpty())
            l = Envoi_ftp_etape(e, etape, issue, file);
        else if (genre != QLatin1String("EMAIL"))
            Livre_dans_le_dossier(e, etape, issue, l);
        if (!issue.probleme_ftp.isEmpty()) problemes_ftp << issue.probleme_ftp;
        if (!trie) formula::Tri_formules_envoyees();
        trie = true;
        if (genre == QLatin1String("EMAIL") && !usine.EMAIL_FICHIER_FORM_DEST_USINE.isEmpty() &&
            !issue.fichiers.isEmpty()) {
            Ecrit_journal(QStringLiteral("Avant envoi message"));
            Envoi_courriel_etape(
                e, etape, file, issue, l,
                (supplementees ? QStringLiteral("Envoi de formules supplémentées en usine pour l'usine de ")
                               : QStringLiteral("Envoi de formules en usine pour l'usine de ")) +
                    usine.NOM_USINE,
                usine.EMAIL_FICHIER_FORM_DEST_USINE);
            Ecrit_journal(QStringLiteral("Message envoyé"));
        }
        Suite_livraison(
            e, etape, file, l,
            Lieu_livraison(etape, usine.CHEMIN_FICHIER_FORM_DEST_USINE, usine.EMAIL_FICHIER_FORM_DEST_USINE));
        // The versions go into production only once the factory has them, each with its own file.
        std::vector<formula::Cle_formule> validees;
        if (!l.livrees.empty())
            validees = Valide_production(e, etape, file, l);
        else
            Ecrit_journal(QStringLiteral("Envoi non abouti : les formules ne sont pas mises en production"));
        Dit_attente_partie(e, file, l, validees);
        livrees = De_l_envoi(e, l.livrees);
        toutes = l.livrees;
        attente = Attente_partie(file, l);
        formats::Fixe_fichiers_joints(issue.fichiers);
    }
    // A base's rows: what it took.
    if (toutes.empty()) toutes = livrees;
    Efface_copies(file);
    if (impression) Imprime_transfert(e, file.formules, toutes, etape_usine);
    if (!trie) formula::Tri_formules_envoyees();
    if (issue.ftp_envoye && issue.envoi_reussi && !issue.fichiers.isEmpty())
        Annonce_fichiers_crees(ftp, issue.fichiers, false);
    if (!toutes.empty() && usine.ENVOI_EMAIL_CONF_USINE) {
        if (usine.ENVOI_FICHIERS_DOC_USINE) {
            const QString doc = foundation::REP_TEMP + QStringLiteral("~FORMULES.DOC");
            QStringList joints;
            QString type = QStringLiteral("DOC(PR)");
            // The document confirms what the factory received, as the mail's list does: made from
            // those formulas alone.
            bool ecrit = true;
            const QString livrees_rje =
                Rje_des_livrees(e, file.formules, toutes, QStringLiteral("CONFIRMATION"), ecrit);
            if (formats::Est_site(30) && !livrees_rje.isEmpty()) {
                formula::Regroupe_mp_hors_liste(livrees_rje);
                type = QStringLiteral("DOC(MP)");
            }
            if (!livrees_rje.isEmpty() && QFile::exists(livrees_rje) &&
                formats::Ecrit_document_formules(livrees_rje, doc, type, false, true, joints))
                formats::Fixe_fichiers_joints({doc});
            Efface_fichier_de_travail(livrees_rje);
        } else {
            formats::Fixe_fichiers_joints({});
        }
        const QString messagerie = foundation::configuration_site.TYPE_MESSAGERIE;
        Ecrit_journal(QStringLiteral("Avant envoi message ") + messagerie);
        Ecrit_journal(QStringLiteral("Type messagerie : ") + messagerie);
        const QString sujet = QStringLiteral("Envoi de formules en usine pour l'usine de ") + usine.NOM_USINE;
        Confirme(usine.ADRESSE_CONF_USINE_1, sujet, toutes, attente);
        Confirme(usine.ADRESSE_CONF_USINE_2, sujet, toutes, attente);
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


QString Message_probleme_ftp(const QString& adresse, const QStringList& en_attente, const QStringList& non_gardes,
                             const QString& motif) {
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
    if (!motif.isEmpty()) parties << QStringLiteral("Cause : ") + motif;
    return QStringLiteral("Problème de transfert FTP vers ") + Adresse_ftp_affichable(adresse) + QStringLiteral(" : ") +
           parties.join(QStringLiteral("\n"));
}

QString Formules_en_attente_ailleurs(bool a_l_ouverture) {
    QStringList textes;
    for (const QString& nom_etape : {etape_gestion, etape_usine}) {
        const bool gestion = nom_etape == etape_gestion;
        const bool en_service = gestion ? usine.TYPE_TRANSFERT != 3 : usine.TYPE_TRANSFERT > 1;
        const QString genre = Genre_envoi_destination(gestion ? usine.TYPE_DEST : usine.TYPE_DEST_USINE);
        const QString format = gestion ? usine.FORMAT_FICHIER_FORM_DEST : usine.FORMAT_FICHIER_FORM_DEST_USINE;
        const QString adresse = genre == QLatin1String("FTP")
                                    ? (gestion ? usine.FTP_FICHIER_FORM_DEST : usine.FTP_FICHIER_FORM_DEST_USINE)
                                    : QString();
        const bool prises = en_service && Prend_les_attentes(genre, gestion ? format : QString());
        const QString propre = adresse.isEmpty() ? QString() : Dossier_attente_ftp(adresse);
        const QString de_l_etape = gestion ? QStringLiteral("de gestion") : QStringLiteral("en usine");
        for (const Fichier_en_attente& w : Fichiers_formules_en_attente(nom_etape, adresse)) {
            if (prises && w.dossier == propre) continue;
            if (prises && !a_l_ouverture) continue;
            QStringList formules;
            for (const Formule_rje& f : w.attente.formules) formules << Formule_affichee(f.element);
            const bool seule = formules.size() == 1;
            QString texte = (seule ? QStringLiteral("La formule ") : QStringLiteral("Les formules ")) +
                            formules.join(QStringLiteral(", ")) +
                            (seule ? QStringLiteral(", qui attend l'envoi vers ")
                                   : QStringLiteral(", qui attendent l'envoi vers ")) +
                            w.lieu + QStringLiteral(" dans ") + QDir::toNativeSeparators(w.Chemin());
            if (prises)
                texte += (seule ? QStringLiteral(", partira") : QStringLiteral(", partiront")) +
                         QStringLiteral(" avec le prochain envoi de formules ") + de_l_etape +
                         QStringLiteral(" de l'usine, vers sa nouvelle destination.");
            else
                texte += (seule ? QStringLiteral(", ne partira") : QStringLiteral(", ne partiront")) +
                         QStringLiteral(" avec aucun envoi : les paramètres de l'usine n'envoient plus ses formules ") +
                         de_l_etape + QStringLiteral(" dans un fichier (") +
                         (en_service ? QStringLiteral("destination ") + genre + QStringLiteral(", format ") + format
                                     : QStringLiteral("mode de transfert ") + QString::number(usine.TYPE_TRANSFERT)) +
                         QStringLiteral("). Rétablissez cette destination, ou renvoyez ") +
                         (seule ? QStringLiteral("cette formule") : QStringLiteral("ces formules")) +
                         QStringLiteral(" puis retirez ce fichier.");
            textes << texte;
        }
    }
    return textes.join(QStringLiteral("\n\n"));
}

QString Message_fin_transfert(const Bilan_envoi& bilan) {
    QString suite;
    for (const QString& message : bilan.messages) suite += QStringLiteral("\n\n") + message;
    // Every formula reached its destinations, yet a file beside them (the factory's extra RJE file)
    // may wait for its server: the user is told so, as of any file that waits.
    QString problemes;
    for (const QString& probleme : bilan.problemes_ftp) problemes += QStringLiteral("\n\n") + probleme;
    if (bilan.livre) return QStringLiteral("Transfert terminé !") + problemes + suite;
    if (!bilan.refus.isEmpty()) return bilan.refus + suite;
    if (bilan.non_envoyees_gestion.isEmpty() && bilan.non_envoyees_usine.isEmpty())
        return QStringLiteral("Transfert terminé : aucune formule n'a été envoyée à ") + usine.NOM_USINE +
               QStringLiteral(" !") + suite;
    // Named, as the box may come long after the factory was chosen, among other boxes about others.
    QString texte = QStringLiteral("Transfert terminé, mais des formules n'ont pas été envoyées à ") + usine.NOM_USINE +
                    QLatin1Char('.') + problemes + suite;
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
    // The send's uploads: a server that does not answer costs one wait, not one per file.
    const Seance_ftp seance;
    Bilan_envoi bilan;
    Ecrit_journal(QStringLiteral("J'analyse le fichier ") + chemin_rje);
    formula::Lit_formules_envoyees(chemin_rje);
    formats::numero_serie_envoi = 0;
    Ecrit_journal(QStringLiteral("Fichier RJE") + usine.CODE_USINE_ORBEN + QStringLiteral(".TMP relu, il contient ") +
                  QString::number(formula::nb_elements_envoyes) + QStringLiteral(" formules..."));
    if (formula::nb_elements_envoyes == 0) return bilan;
    // Nothing leaves, every formula is said not sent.
    const auto refuse = [&bilan](const QString& pourquoi) {
        bilan.refus = pourquoi;
        Ecrit_journal(bilan.refus);
        const QStringList toutes = Non_livrees({});
        if (usine.TYPE_TRANSFERT != 3) bilan.non_envoyees_gestion = toutes;
        if (usine.TYPE_TRANSFERT > 1) bilan.non_envoyees_usine = toutes;
        return bilan;
    };
    // Another workstation of the work folder is sending: one send at a time takes its queue.
    const Envoi_formules_exclusif exclusif;
    if (!exclusif.Acquis()) return refuse(Message_envoi_formules_en_cours());
    // What a send stopped after a delivery left undone is finished first.
    if (const QString reprise = Acheve_envois_interrompus(); !reprise.isEmpty()) bilan.messages << reprise;
    Envoi_en_cours e;
    e.chemin_rje = chemin_rje;
    if (const auto octets = platform::Lit_fichier_octets(chemin_rje)) e.formules = Formules_rje(*octets);
    // Without its journal, a stop after a delivery would leave the delivered formulas out of
    // production, to be sent again and reach the factory twice: nothing leaves.
    if (QString raison; !e.journal.Ouvre(raison))
        return refuse(
            QStringLiteral("Le journal des livraisons de formules ") + e.journal.Chemin() +
            QStringLiteral(" ne peut pas être écrit (") + raison +
            QStringLiteral(") : aucune formule n'est envoyée. Rendez ce fichier accessible en écriture (ou libérez de "
                           "la place dans le dossier de travail) puis recommencez l'envoi."));
    formats::Fixe_fichiers_joints({});
    bilan.livre = true;
    bool trie = false;
    std::vector<formula::Cle_formule> gestion;
    // The formulas of the send, whatever a management writer leaves of the count (ZOV's keeps the
    // formulas it took): a management base refusing them all does not keep them from the factory,
    // which is sent them, or told it was not.
    const int16_t nb_formules_envoi = formula::nb_elements_envoyes;
    // A factory that takes only management files has no factory stage, which prints: "Imprimer le
    // transfert" ticked prints what its management destination received all the same.
    if (usine.TYPE_TRANSFERT != 3) {
        gestion = Etape_gestion(e, kaplund, supplementees, usine.TYPE_TRANSFERT == 1 && impression, trie,
                                bilan.problemes_ftp);
        bilan.non_envoyees_gestion = Non_livrees(gestion);
    }
    Ecrit_journal(QStringLiteral("Type transfert : ") + QString::number(usine.TYPE_TRANSFERT));
    if (usine.TYPE_TRANSFERT > 1 && nb_formules_envoi != 0)
        bilan.non_envoyees_usine =
            Non_livrees(Etape_usine(e, impression, kaplund, supplementees, trie, gestion, bilan.problemes_ftp));
    e.journal.Range();
    bilan.messages << e.messages;
    if (const QString ailleurs = Formules_en_attente_ailleurs(false); !ailleurs.isEmpty()) bilan.messages << ailleurs;
    bilan.livre = bilan.non_envoyees_gestion.isEmpty() && bilan.non_envoyees_usine.isEmpty();
    return bilan;
}

}  // namespace transfer
