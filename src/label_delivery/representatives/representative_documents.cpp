/*
 * Turns a label that has been sent into a document for the sales representatives, puts it in a
 * folder and mails it. Envoi_document_commerciaux decides whether a document is due and picks the
 * word processor's or the RTF road; both look up the folder first and the representatives second,
 * write the file, then hand it to Envoie_document. Mails go through a queue shared by all these
 * documents, so each mailing also retries those left from earlier sends. What the mailing has to
 * report collects in a Documents_a_dire, which is either the caller's, to be said later, or a
 * local one said at once. The current factory is read from globals throughout.
 */
#include "label_delivery/representatives/representative_documents.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>

#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "formats/documents/rtf_writer.h"
#include "formula/labels/stored_labels.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/mail.h"
#include "foundation/services/mail_queue.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/settings/sequence_destinations.h"
#include "labels/line_language/line_language.h"
#include "labels/scales/label_scales.h"
#include "labels/word_output/word_output.h"
#include "platform/system/file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace label_delivery {

namespace {

using factories::Base_propre;
using factories::Requete_journalisee;
using foundation::Ecrit_journal;

// `conditions` is joined to the SQL as it stands, so it must be fixed text with a "?" for each
// entry of `valeurs`; the factory code is bound before them. No row and a null destination both
// come back as an empty text, which callers read as "no folder".
QString Premiere_destination(const QString& conditions, const QVariantList& valeurs) {
    auto r = Requete_journalisee(
        Base_propre(),
        QStringLiteral("Select DESTINATION from DESTINATION_SEQUENCE where CODE_USINE = ? and ") + conditions,
        QVariantList{factories::CODE_USINE} + valeurs);
    if (r->Fin()) return {};
    const QVariant v = r->Valeur(0);
    return v.isNull() ? QString() : v.toString();
}

// A font's entry in the table, empty for a font the document does not describe (it keeps its
// number all the same).
QString Entree_police(int numero, const QString& police) {
    // Each return below closes the brace opened here: Arial as number 1 gives
    // {\f1\fswiss\fprq2\fcharset0 Arial;}.
    const QString f = QStringLiteral("{\\f") + QString::number(numero);
    if (police == QLatin1String("Times New Roman"))
        return f + QStringLiteral("\\froman\\fprq2\\fcharset0 Times New Roman;}");
    if (police == QLatin1String("Arial")) return f + QStringLiteral("\\fswiss\\fprq2\\fcharset0 Arial;}");
    if (police == QLatin1String("Courier New")) return f + QStringLiteral("\\fmodern\\fprq1\\fcharset0 Courier New;}");
    // With Times New Roman, Verdana and Arial in that order, the table holds \f0 and \f2 only, and
    // the Verdana lines still say \f1.
    return {};
}

// The representatives' documents that did not leave wait in the work folder's mail queue, under
// this road.
const QString genre_document = QStringLiteral("document");

// Says what was gathered, at once.
void Dit(const Documents_a_dire& a_dire) {
    const QString texte = Message_documents_en_attente(a_dire);
    if (texte.isEmpty()) return;
    Ecrit_journal(texte);
    platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
}

// What a pass of the mail queue gave, gathered for the user.
void Note_bilan(const foundation::Bilan_courriels& bilan, Documents_a_dire& d) {
    // Set even when everything left: it is what makes Message_documents_en_attente read the queue.
    d.essaye = true;
    // Reasons are filed by the mail's folder, the key the message looks them up with. A later pass
    // replaces the reason of the same mail, and a mail without a reason keeps the one noted
    // before.
    for (const foundation::Courriel_garde& c : bilan.restants)
        if (!c.raison.isEmpty()) d.causes[c.dossier] = c.raison;
    d.textes << bilan.avertissements;
    for (const QString& dossier : bilan.illisibles)
        d.textes << QStringLiteral("Un courriel en attente est illisible dans ") + dossier +
                        QStringLiteral(" : voyez-le avec l'informatique.");
}

// The document mailed to each address, the label as its one item, through the mail queue: kept
// there with a copy of the document until the address has it, after the documents that wait from
// earlier sends, which leave first. A document of the same name that waits for the address is
// older: this one takes its place. What does not leave is gathered in `a_dire`, or said at once.
void Envoie_document(const labels::Lignes_simplifiees& lignes, const QString& chemin, const QStringList& adresses,
                     Documents_a_dire* a_dire) {
    Documents_a_dire ici;
    // From here on the code writes to `d` alone, whether the caller gathers the messages or not.
    Documents_a_dire& d = a_dire ? *a_dire : ici;
    // Needs at least one line: both writers return before this when the label is empty.
    const auto& premiere = lignes.front();
    const auto& u = factories::usine;
    const QString nom = QFileInfo(chemin).fileName();
    const QString objet = QStringLiteral("Le document de l'étiquette ") + premiere.code_produit + QStringLiteral(" (") +
                          nom + QLatin1Char(')');
    // Holds the new queue entries through the pass over the queue; they are released only once it
    // has run.
    std::vector<std::unique_ptr<foundation::Courriel_en_file>> en_file;
    for (const QString& adresse : adresses) {
        foundation::Courriel_garde c;
        c.genre = genre_document;
        c.objet = objet;
        // The address is part of the key, so replacing the document waiting for one representative
        // leaves the others' alone. The folder is not: only the file name counts, and the .rtf and
        // the .doc of a product are two documents.
        c.cle = nom + QLatin1Char('\t') + adresse;
        c.rapport.sujet = QStringLiteral("Envoi d'étiquette");
        c.rapport.formules = false;
        c.rapport.nb_elements = 1;
        // The lists of the report go together, one entry each for the single item counted in
        // nb_elements.
        c.rapport.codes_elements = {premiere.code_produit};
        c.rapport.lignes_elements = {premiere.nom_produit};
        c.rapport.medicamenteux = {0};
        c.rapport.raisons = {QString()};
        c.rapport.fichiers_joints = {chemin};
        c.listes = {adresse};
        c.usine = {u.EMAIL_FORMULATEUR_USINE, u.NOM_USINE, u.CODE_USINE_ORBEN};
        // Must come before Garde(): the new mail bears the same key and would be withdrawn with
        // the old one.
        if (const int remplaces = foundation::Retire_courriels_de_cle(genre_document, c.cle); remplaces > 0)
            Ecrit_journal(QStringLiteral("Document ") + nom + QStringLiteral(" en attente pour ") + adresse +
                          QStringLiteral(" remplacé par le nouveau"));
        auto f = std::make_unique<foundation::Courriel_en_file>(c);
        // A mail that could be kept is not sent here; the single pass after the loop sends it,
        // behind the older ones.
        if (f->Garde()) {
            en_file.push_back(std::move(f));
            continue;
        }
        // It cannot wait: sent at once, and said when it does not leave.
        c.rapport.destinataires = adresse;
        const auto resultat = foundation::Envoi_courriel(c.rapport, c.usine);
        // Nothing keeps a trace of this mail for a later try, so the text gives both reasons, why
        // it did not leave and why it could not wait, and asks the user to forward it.
        if (!resultat.envoye)
            d.textes << objet + QStringLiteral(" n'a pas été envoyé à ") + adresse + QStringLiteral(" : ") +
                            resultat.Message() + QStringLiteral("\nIl ne peut être gardé pour un envoi suivant (") +
                            f->Erreur() + QStringLiteral(") : faites-le suivre.");
    }
    // Runs even when `adresses` is empty, so documents waiting from earlier sends get their try
    // all the same.
    const foundation::Bilan_courriels bilan = foundation::Envoie_courriels_en_attente(genre_document);
    en_file.clear();
    Note_bilan(bilan, d);
    if (!a_dire) Dit(ici);
}

// A document that could not be made, said with the representatives it misses and why: gathered in
// `a_dire`, or said at once.
void Dit_document_non_fait(const labels::Lignes_simplifiees& lignes, const QStringList& commerciaux,
                           const QString& raison, Documents_a_dire* a_dire) {
    QString texte = QStringLiteral("Le document de l'étiquette ") + lignes.front().code_produit +
                    QStringLiteral(" de ") + factories::usine.NOM_USINE + QStringLiteral(" n'a pas été fait");
    if (!commerciaux.isEmpty()) texte += QStringLiteral(" pour ") + commerciaux.join(QStringLiteral(", "));
    // `raison` comes without its final period, which is added here.
    texte += QStringLiteral(" : ") + raison + QLatin1Char('.');
    // The journal gets the text at once in both cases; only the message to the user can wait for
    // the caller.
    Ecrit_journal(texte);
    if (a_dire) {
        a_dire->textes << texte;
        return;
    }
    // `essaye` stays false in this local record, so Dit() shows this text alone and does not list
    // the mail queue.
    Documents_a_dire ici;
    ici.textes << texte;
    Dit(ici);
}

// Keeps the representatives without an address too: they also miss a document that is not made.
QStringList Noms(const std::vector<Commercial_sequence>& commerciaux) {
    QStringList noms;
    for (const Commercial_sequence& c : commerciaux) noms << c.nom;
    return noms;
}

// Where the factory's sequences are given their folder, for the user who must set one.
QString Ou_regler_dossiers() {
    return QStringLiteral(
        " (fiche de l'usine, \"Paramétrage de l'envoi des étiquettes\", \"Configurer "
        "destinations\")");
}

// The document of a product in a folder. The product code comes from the label file: cleaned as
// every file name, a code holding "/" or ".." still names a file of that folder.
QString Dans_dossier(const QString& dossier, const QString& code_produit, const QString& extension) {
    // "/docs" and "/docs/" lead to the same path. The extension is added before the cleaning,
    // which therefore sees the whole file name.
    return dossier + (dossier.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           platform::Nom_fichier_nettoye(code_produit + extension);
}

}  // namespace

// The factory-wide destination is tried first and wins over the sequence's own. Rewriting
// `sequence` matters to the callers: they pass it on to Renvoie_commerciaux_sequence, which then
// answers every representative of the factory instead of those of the one sequence.
QString Renvoie_destination_sequence(QString& sequence) {
    QString destination = Premiere_destination(QStringLiteral("CODE_SEQUENCE = ?"), {sequence_tous});
    if (!destination.isEmpty()) {
        sequence = sequence_tous;
        return destination;
    }
    // The query above has just found nothing for this very code, so a second one would be useless.
    if (sequence == sequence_tous) return {};
    // Accepts the code without its outer spaces, or in capitals with its spaces kept: " ab"
    // matches "ab" or " AB".
    return Premiere_destination(QStringLiteral("(CODE_SEQUENCE = ? or CODE_SEQUENCE = ?)"),
                                {foundation::Texte_lie(sequence.trimmed()), foundation::Texte_lie(sequence.toUpper())});
}

std::vector<Commercial_sequence> Renvoie_commerciaux_sequence(const QString& sequence) {
    std::vector<Commercial_sequence> commerciaux;
    try {
        // Distinct, because for " TOUS" a representative who follows several sequences would
        // otherwise come once for each and be mailed as many times.
        QString sql = QStringLiteral("Select Distinct(CODE_COMMERCIAL) from SEQUENCE_COMMERCIAL where CODE_USINE = ?");
        QVariantList valeurs{factories::CODE_USINE};
        if (sequence != sequence_tous) {
            sql += QStringLiteral(" and CODE_SEQUENCE = ?");
            valeurs << foundation::Texte_lie(sequence.trimmed());
        }
        // The codes are read to the end and the query released before the names and addresses are
        // looked up one by one.
        QList<int> codes;
        for (auto r = Requete_journalisee(Base_propre(), sql + QStringLiteral(" order by 1"), valeurs); !r->Fin();
             r->Suivant())
            codes << r->Valeur(0).toInt();
        for (int code : codes) {
            QString nom = foundation::Renvoie_nom_commercial(code).trimmed();
            // Messages name the representatives, so code 12 without a name becomes "le commercial
            // n°12" rather than a blank.
            if (nom.isEmpty()) nom = QStringLiteral("le commercial n°") + QString::number(code);
            commerciaux.push_back({nom, foundation::Renvoie_email_commercial(code).trimmed()});
        }
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Adresses des commerciaux illisibles : ") + e.description);
        // A failure halfway drops those already gathered: the caller gets the whole list or an
        // empty one, which it cannot tell from a sequence nobody follows.
        return {};
    }
    return commerciaux;
}

QStringList Renvoie_courriels_sequence(const QString& sequence) {
    QStringList adresses;
    for (const Commercial_sequence& c : Renvoie_commerciaux_sequence(sequence))
        if (!c.email.isEmpty()) adresses << c.email;
    return adresses;
}

QByteArray Document_rtf_etiquette(const labels::Lignes_simplifiees& lignes, const QStringList& textes, double facteur) {
    return Document_rtf_etiquettes({{lignes, textes, facteur}});
}

QByteArray Document_rtf_etiquettes(const std::vector<Etiquette_document>& etiquettes) {
    // The fonts of all the labels are collected before anything is written, since a font's number
    // is its position in this list and the table precedes the text.
    QStringList polices;
    for (const Etiquette_document& e : etiquettes)
        for (const auto& l : e.lignes)
            if (!polices.contains(l.police)) polices << l.police;
    QString table;
    for (int k = 0; k < polices.size(); ++k) table += Entree_police(k, polices[k]);
    // The header declares code page 1252, which the conversion to Windows bytes at the end has to
    // match. The first brace opened here is closed by the last entry of the list.
    QStringList rtf{
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl") + table + QLatin1Char('}'),
        QStringLiteral("{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1")};
    for (size_t n = 0; n < etiquettes.size(); ++n) {
        const Etiquette_document& e = etiquettes[n];
        // Put before each label but the first, so three labels give two breaks and no blank page
        // at the end.
        if (n > 0) rtf << QStringLiteral("\\page");
        for (size_t i = 0; i < e.lignes.size(); ++i) {
            const auto& l = e.lignes[i];
            // \pard clears the paragraph's settings but not the characters', hence \b0 and \i0
            // written out: without them bold or italic would run on into the next lines. \fs
            // counts half-points, rounded down: size 9.7 at factor 1 gives 19, size 10 at factor
            // 0.9 gives 18.
            QString p = QStringLiteral("\\pard\\tx5900\\f") + QString::number(polices.indexOf(l.police)) +
                        QStringLiteral("\\fs") +
                        QString::number(formats::Entier_rtf(std::floor(2 * l.taille * e.facteur), 0,
                                                            formats::demi_points_maximum_rtf)) +
                        (l.gras ? QStringLiteral("\\b") : QStringLiteral("\\b0")) +
                        (l.italique ? QStringLiteral("\\i") : QStringLiteral("\\i0"));
            // A line of 170 needs no \ri0, as \pard has already removed the previous line's
            // indent.
            if (l.largeur != 170) p += QStringLiteral("\\ri") + QString::number(formats::Retrait_droit_rtf(l.largeur));
            // The space ends the last control word and is not printed. When `textes` is shorter
            // than the lines, value() gives an empty text and the line stays as a blank paragraph.
            rtf << p + QLatin1Char(' ') + formats::Texte_rtf(e.textes.value(qsizetype(i))) + QStringLiteral("\\par");
        }
    }
    rtf << QStringLiteral("}");
    return platform::Octets_windows(rtf);
}

Route_document Route_document_rtf(const QString& sequence_etiquette, const QString& code_produit) {
    // A copy, because the folder lookup may change it.
    QString sequence = sequence_etiquette.isEmpty() ? sequence_tous : sequence_etiquette;
    Route_document route;
    // Must come before the representatives are read: if the factory has a " TOUS" destination, a
    // label of sequence "AB" leaves this call with " TOUS", and everyone in the factory is then on
    // the route.
    const QString dossier = Renvoie_destination_sequence(sequence);
    const std::vector<Commercial_sequence> commerciaux = Renvoie_commerciaux_sequence(sequence);
    for (const Commercial_sequence& c : commerciaux)
        if (!c.email.isEmpty()) route.adresses << c.email;
    route.commerciaux = Noms(commerciaux);
    if (!dossier.isEmpty()) {
        // A folder is enough for a document, even if nobody has an address. Without a folder at
        // least one address is needed: followers who have none leave the path empty, and no
        // document is written.
        route.chemin = Dans_dossier(dossier, code_produit, QStringLiteral(".rtf"));
    } else if (!route.adresses.isEmpty()) {
        // Nobody looks into the work folder: a document goes there only to be mailed.
        route.chemin = foundation::REP_TEMP + platform::Nom_fichier_nettoye(code_produit + QStringLiteral(".rtf"));
    }
    return route;
}

QString Message_documents_en_attente(const Documents_a_dire& a_dire) {
    // Without a mailing the queue is not read, so documents that merely wait are not announced as
    // just refused.
    if (!a_dire.essaye) return a_dire.textes.join(QStringLiteral("\n\n"));
    // A box fits the screen: an address refused for weeks keeps every document of the factory
    // waiting. The first ones are named, the others counted with whom they wait for.
    constexpr std::size_t documents_dits_max = 15;
    // Read after the mailing, so it lists what still waits now, including documents of earlier
    // sends.
    const std::vector<foundation::Courriel_garde> attente = foundation::Courriels_en_attente(genre_document);
    QStringList documents, autres_adresses;
    for (std::size_t i = 0; i < attente.size(); ++i) {
        const foundation::Courriel_garde& c = attente[i];
        if (i >= documents_dits_max) {
            // Beyond the fifteenth only the addresses are kept, each once.
            for (const QString& l : c.listes)
                if (!autres_adresses.contains(l)) autres_adresses << l;
            continue;
        }
        // A waiting mail for which no reason was noted is listed without one.
        const auto cause = a_dire.causes.find(c.dossier);
        documents << QStringLiteral("- ") + c.objet + QStringLiteral(", pour ") + c.listes.join(QStringLiteral(", ")) +
                         (cause == a_dire.causes.end() ? QString() : QStringLiteral(" : ") + cause->second);
    }
    // Counted before the summary line joins the list: with 18 waiting, 15 are named and 3 remain.
    // No more are named than wait, so the unsigned subtraction cannot wrap.
    if (const std::size_t autres = attente.size() - documents.size(); autres > 0)
        documents << QStringLiteral("... et ") + QString::number(autres) +
                         (autres == 1 ? QStringLiteral(" autre document, pour ")
                                      : QStringLiteral(" autres documents, pour ")) +
                         autres_adresses.join(QStringLiteral(", ")) + QLatin1Char('.');
    QStringList textes;
    if (!documents.isEmpty())
        textes << (attente.size() == 1
                       ? QStringLiteral("Ce document des commerciaux n'a pas été envoyé ; il est gardé dans ")
                       : QStringLiteral(
                             "Ces documents des commerciaux n'ont pas été envoyés ; ils sont gardés dans ")) +
                      foundation::Dossier_courriels_en_attente() +
                      (attente.size() == 1 ? QStringLiteral(" et partira") : QStringLiteral(" et partiront")) +
                      QStringLiteral(" au prochain envoi d'étiquettes :\n") + documents.join(QLatin1Char('\n'));
    textes << a_dire.textes;
    return textes.join(QStringLiteral("\n\n"));
}

void Envoie_documents_en_attente(Documents_a_dire& a_dire) {
    // Leaving here keeps `essaye` as it was, so a send with nothing waiting does not count as a
    // mailing.
    if (foundation::Courriels_en_attente(genre_document).empty()) return;
    Note_bilan(foundation::Envoie_courriels_en_attente(genre_document), a_dire);
}

// True does not mean that a document exists: an empty route, an empty label and a missing folder
// also answer true. False is kept for a file that could not be written.
bool Ecrit_document_rtf_commerciaux(const labels::Lignes_simplifiees& lignes, const QStringList& textes,
                                    const Route_document& route, double facteur, Documents_a_dire* a_dire) {
    Ecrit_journal(QStringLiteral("Avant création fichier RTF"));
    if (route.chemin.isEmpty() || lignes.empty()) return true;
    Ecrit_journal(QStringLiteral("Nom fichier : ") + route.chemin);
    // The folder is checked, not created: a missing one is reported with the names of those who go
    // without.
    if (const QString dossier = QFileInfo(route.chemin).absolutePath(); !QFileInfo(dossier).isDir()) {
        Dit_document_non_fait(lignes, route.commerciaux,
                              QStringLiteral("son dossier ") + dossier + QStringLiteral("/ n'existe pas"), a_dire);
        return true;
    }
    // A document of the work folder is there only to be mailed: a work file, which a workstation of a
    // group sharing the folder replaces whoever wrote it last, and leaves the group's.
    const QByteArray document = Document_rtf_etiquette(lignes, textes, facteur);
    // Both sides are reduced to a folder: a work folder "/work/" and a file "/work/12.rtf" each
    // give "/work". REP_TEMP has to end with a slash, as the route joins the file name straight to
    // it.
    const bool de_travail = QFileInfo(route.chemin).absolutePath() == QFileInfo(foundation::REP_TEMP).absolutePath();
    if (!(de_travail ? platform::Remplace_fichier_de_travail(route.chemin, document)
                     : platform::Remplace_fichier_octets(route.chemin, document))) {
        // Shown at once even when `a_dire` is given; the reports gathered there concern missing
        // folders and mails.
        platform::MsgBox(QStringLiteral("Impossible de créer le fichier ") + route.chemin + QStringLiteral(" !"),
                         platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    // Only after the file is written, since the mail attaches it by its path.
    Envoie_document(lignes, route.chemin, route.adresses, a_dire);
    Ecrit_journal(QStringLiteral("Fichier créé !"));
    return true;
}

bool Ecrit_document_word_commerciaux(const labels::Lignes_simplifiees& lignes, Documents_a_dire* a_dire) {
    Ecrit_journal(QStringLiteral("Début création du fichier word..."));
    if (lignes.empty()) return true;
    // Not const: the folder lookup below may turn it into " TOUS", and the representatives and the
    // messages then follow that value.
    QString sequence = formula::Renvoie_sequence_produit(lignes.front());
    // No representative follows a label without sequence on this road: nobody misses its document.
    if (sequence.isEmpty()) return true;
    const QString dossier = Renvoie_destination_sequence(sequence);
    const std::vector<Commercial_sequence> commerciaux = Renvoie_commerciaux_sequence(sequence);
    QStringList adresses;
    for (const Commercial_sequence& c : commerciaux)
        if (!c.email.isEmpty()) adresses << c.email;
    // An empty folder is an error only if someone follows the sequence. Unlike the RTF road, this
    // one does not fall back on the work folder to mail the document.
    if (dossier.isEmpty()) {
        // Nobody follows the sequence: nobody misses its document.
        if (commerciaux.empty()) return true;
        Dit_document_non_fait(lignes, Noms(commerciaux),
                              QStringLiteral("la séquence ") + sequence.trimmed() +
                                  QStringLiteral(" n'a pas de dossier de destination") + Ou_regler_dossiers(),
                              a_dire);
        return true;
    }
    const QString chemin = Dans_dossier(dossier, lignes.front().code_produit, QStringLiteral(".doc"));
    Ecrit_journal(QStringLiteral("Nom fichier : ") + chemin);
    if (const QString parent = QFileInfo(chemin).absolutePath(); !QFileInfo(parent).isDir()) {
        Dit_document_non_fait(lignes, Noms(commerciaux),
                              QStringLiteral("le dossier ") + parent + QStringLiteral("/ de la séquence ") +
                                  sequence.trimmed() + QStringLiteral(" n'existe pas"),
                              a_dire);
        return true;
    }
    // Checked after the folder, so a label that gets no document anyway does not raise the message
    // about the model. The name is looked up whatever its case, for file systems that tell
    // "MODELE_LLB.DOC" from "modele_llb.doc".
    if (!QFileInfo::exists(
            platform::Chemin_sans_casse(foundation::repertoire_modeles, QStringLiteral("MODELE_LLB.DOC")))) {
        platform::MsgBox(QStringLiteral("Impossible, le modèle ") + foundation::repertoire_modeles +
                             QStringLiteral("MODELE_LLB.DOC \rn'existe pas, contrôlez ce fichier !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    labels::Document_etiquettes document;
    labels::Ecrit_etiquette_word(document, lignes, false, 1);
    // The file is named .doc but its content is RTF, which word processors open under that name.
    if (!labels::Ecrit_document_rtf(chemin, document)) {
        platform::MsgBox(QStringLiteral("Impossible de copier vers ") + chemin + QStringLiteral(" !"),
                         platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    Envoie_document(lignes, chemin, adresses, a_dire);
    Ecrit_journal(QStringLiteral("Fichier créé !"));
    return true;
}

void Envoi_document_commerciaux(const labels::Lignes_simplifiees& lignes, Documents_a_dire* a_dire) {
    // Without a code the file would have no name but its extension, and the flag tested below is
    // looked up by that code.
    if (lignes.empty() || lignes.front().code_produit.isEmpty()) return;
    const QString code = lignes.front().code_produit;
    if (!factories::usine.ENVOI_AUTO_FICHIER_DOC) {
        Ecrit_journal(QStringLiteral("ENVOI_AUTO_FICHIER_DOC est faux"));
        return;
    }
    Ecrit_journal(QStringLiteral("Je teste s'il faut envoyer l'étiquette ") + code);
    if (!labels::Verifie_envoi_commerciaux(code)) {
        Ecrit_journal(QStringLiteral("il ne faut pas envoyer l'étiquette ") + code +
                      QStringLiteral(" aux commerciaux."));
        return;
    }
    Ecrit_journal(QStringLiteral("il faut envoyer l'étiquette ") + code);
    // A document that cannot be written is said by its writer; the label itself has gone.
    try {
        if (foundation::configuration_site.WORD_PRESENT) {
            // The result is dropped on purpose: the writer has already told the user, and nothing
            // here depends on it. The return keeps the RTF document from being made as well.
            static_cast<void>(Ecrit_document_word_commerciaux(lignes, a_dire));
            return;
        }
        // The PDF setting changes nothing but the journal: the RTF document below is written
        // either way.
        if (foundation::configuration_site.IMPRESSION_PDF)
            Ecrit_journal(QStringLiteral("Document PDF non disponible : le document est écrit en RTF."));
        // One text per line, in the order of `lignes`: the RTF writer pairs them by position.
        QStringList textes;
        for (const auto& l : lignes)
            textes << labels::Renvoie_texte_ligne_etiquette(l.texte, false, labels::Forme_document::Texte);
        // A label without sequence still gets its document here, since the route takes " TOUS" for
        // it, where the word processor's road gives up. The folder lookup lets database errors
        // through, and the catch below ends them in the journal.
        static_cast<void>(Ecrit_document_rtf_commerciaux(
            lignes, textes, Route_document_rtf(formula::Renvoie_sequence_produit(lignes.front()), code), 1, a_dire));
    } catch (const platform::Erreur_base& e) {
        // The label itself has gone: only its document is missing.
        Ecrit_journal(QStringLiteral("Document des commerciaux de l'étiquette ") + code +
                      QStringLiteral(" non fait : ") + e.description);
    }
}

}  // namespace label_delivery
