// The "DOC" and "RTF" destinations: the labels as documents a word processor opens, one for the
// whole sending under a fixed name, or one per label. The program writes them itself (RTF):
//  - as the word processor typed them (labels/word_output) when the site has one (WORD_PRESENT,
//    and UTILISATION_WORD for a fixed document), which needs the site's model MODELE_LLB.DOC;
//  - else as the representatives' RTF document, several labels with a page break between them;
//  - else, with IMPRESSION_PDF, as a PDF through the label printing (or as RTF when the PDF cannot
//    be written, which the user is told).
#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/formats/format_delivery.h"
#include "label_delivery/representatives/representative_documents.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/label_printing/label_printing.h"
#include "labels/line_language/line_language.h"
#include "labels/print_state/print_state.h"
#include "labels/word_output/word_output.h"
#include "platform/system/clock.h"
#include "platform/system/file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace label_delivery {

namespace {

using factories::usine;
using foundation::Ecrit_journal;
using platform::MsgBox;

enum class Sorte_document { Word, Rtf, Pdf };

bool Site_61() { return usine.CODE_USINE_ORBEN.toInt() == 61; }

// A label of the document, with the size factor of its font.
struct Etiquette_a_ecrire {
    Etiquette_ecrite etiquette;
    double facteur = 1;
};

// The label's lines as the document shows them: not interpreted (a "§" field stays as typed).
QStringList Textes_document(const labels::Lignes_simplifiees& lignes) {
    QStringList textes;
    const QDateTime maintenant = platform::Maintenant();
    for (const auto& l : lignes) textes << labels::Texte_document_ligne(l.texte, maintenant, false);
    return textes;
}

QByteArray Document_rtf(const std::vector<Etiquette_a_ecrire>& etiquettes) {
    std::vector<Etiquette_document> document;
    for (const Etiquette_a_ecrire& e : etiquettes)
        document.push_back({e.etiquette.lignes, Textes_document(e.etiquette.lignes), e.facteur});
    return Document_rtf_etiquettes(document);
}

QByteArray Document_word(const std::vector<Etiquette_a_ecrire>& etiquettes) {
    labels::Document_etiquettes document;
    for (size_t n = 0; n < etiquettes.size(); ++n)
        labels::Ecrit_etiquette_word(document, etiquettes[n].etiquette.lignes, n + 1 < etiquettes.size(), 1, 0, 0,
                                     usine.ON_PASSE_LES_PARAGRAPHES);
    return platform::Octets_windows(labels::Lignes_document_rtf(document));
}

// The labels printed into a PDF file, one page each; false (with the reason) when it cannot be.
bool Ecrit_pdf(const QString& chemin, const std::vector<Etiquette_a_ecrire>& etiquettes, QString& erreur) {
    const QString imprimante = platform::Nom_imprimante();
    const int16_t emplacement = labels::emplacement_etiquette;
    // Not the first slot of a sheet: no recto/verso question and no scale advice for a document.
    labels::emplacement_etiquette = 0;
    platform::Choisit_imprimante(platform::nom_imprimante_pdf);
    platform::Fixe_fichier_sortie(chemin);
    for (size_t n = 0; n < etiquettes.size(); ++n) {
        if (n > 0) platform::Nouvelle_page();
        labels::Lignes_simplifiees lignes = etiquettes[n].etiquette.lignes;
        labels::Impression_etiquette p;
        p.echelle_x = p.echelle_y = etiquettes[n].facteur;
        p.origine_x = p.origine_y = 3;
        labels::Imprime_etiquette_KELPO_simplifiee(lignes, p);
    }
    const bool ok = platform::Fin_document() && QFileInfo(chemin).isFile();
    if (!ok) erreur = platform::Erreur_impression();
    platform::Fixe_fichier_sortie(QString());
    platform::Choisit_imprimante(imprimante);
    labels::emplacement_etiquette = emplacement;
    return ok;
}

// Writes the document of the labels at `chemin` (its extension ".pdf" for a PDF); the path
// written, or nothing when it could not be (said).
std::optional<QString> Ecrit_document(const Destination_format& d, const QString& chemin, Sorte_document sorte,
                                      const std::vector<Etiquette_a_ecrire>& etiquettes) {
    if (sorte == Sorte_document::Pdf) {
        const QString pdf =
            QFileInfo(chemin).path() + QLatin1Char('/') + QFileInfo(chemin).completeBaseName() + QStringLiteral(".pdf");
        QString erreur;
        const QFileInfo avant(pdf);
        const QDateTime date_avant = avant.lastModified();
        if (Ecrit_pdf(pdf, etiquettes, erreur)) {
            Ecrit_journal(QStringLiteral("Document PDF écrit : ") + pdf);
            return pdf;
        }
        // What the printer left of it is no document: it goes, or the user is told it stays. A file
        // it did not touch (one it could not open) is not its to remove.
        const QFileInfo apres(pdf);
        const bool laisse = apres.isFile() && (!avant.exists() || apres.lastModified() != date_avant);
        const QString reste = !laisse || platform::Efface_fichier(pdf)
                                  ? QString()
                                  : QStringLiteral(" Le fichier PDF incomplet n'a pas pu être supprimé (") +
                                        platform::Erreur_ecriture() + QStringLiteral(").");
        const QString rtf =
            QFileInfo(chemin).path() + QLatin1Char('/') + QFileInfo(chemin).completeBaseName() + QStringLiteral(".rtf");
        const QString message = QStringLiteral("Le document PDF ") + pdf + QStringLiteral(" n'a pas pu être écrit (") +
                                erreur + QStringLiteral(") : les étiquettes sont écrites en RTF dans ") + rtf +
                                QStringLiteral(".") + reste;
        Ecrit_journal(message);
        MsgBox(message, platform::Boutons::Ok, platform::Icone::Exclamation);
        if (!Ecrit_fichier_destination(d, rtf, Document_rtf(etiquettes))) return std::nullopt;
        return rtf;
    }
    const QByteArray contenu = sorte == Sorte_document::Word ? Document_word(etiquettes) : Document_rtf(etiquettes);
    if (!Ecrit_fichier_destination(d, chemin, contenu)) return std::nullopt;
    return chemin;
}

bool Modele_present() {
    const QString modele = foundation::repertoire_modeles + QStringLiteral("MODELE_LLB.DOC");
    if (QFileInfo(modele).isFile()) return true;
    MsgBox(QStringLiteral("Impossible, le modèle ") + foundation::repertoire_modeles +
               QStringLiteral("MODELE_LLB.DOC ") + QLatin1Char('\r') +
               QStringLiteral("n'existe pas, contrôlez ce fichier !"),
           platform::Boutons::Ok, platform::Icone::Critique);
    return false;
}

}  // namespace

Issue_format Envoi_document(Envoi_etiquettes& envoi, int i) {
    auto destination = Prepare_destination(envoi, i);
    if (!destination) return Issue_format::Impossible;
    Destination_format& d = *destination;
    const auto& site = foundation::configuration_site;
    const bool fixe = d.nom.fixe;
    const Sorte_document sorte = (fixe ? site.UTILISATION_WORD && site.WORD_PRESENT : site.WORD_PRESENT)
                                     ? Sorte_document::Word
                                 : site.IMPRESSION_PDF ? Sorte_document::Pdf
                                                       : Sorte_document::Rtf;
    if (sorte == Sorte_document::Word && !d.fichiers.isEmpty() && !Modele_present()) return Issue_format::Arret_envoi;

    // The labels and, for each document, those it holds.
    std::vector<Etiquette_lue> lues;
    for (const QString& nom : d.fichiers)
        if (auto e = Lit_etiquette_envoi(d, nom)) lues.push_back(std::move(*e));
    const QString nom_fixe = fixe
                                 ? foundation::Supprime_espaces(
                                       platform::Nom_fichier_nettoye(d.nom.base + d.nom.extension), QStringLiteral("_"))
                                 : QString();
    // A fixed document also takes the labels that waited for the address in a document of its name.
    if (fixe) {
        std::vector<Etiquette_lue> toutes = Etiquettes_a_joindre(d, nom_fixe, lues);
        for (Etiquette_lue& e : lues) toutes.push_back(std::move(e));
        lues = std::move(toutes);
    }
    std::vector<Etiquette_a_ecrire> etiquettes;
    for (const Etiquette_lue& e : lues)
        etiquettes.push_back(
            {{e.portee.code, e.lignes,
              QString::number(e.lignes.front().numero_etiquette) + QLatin1Char(' ') + e.lignes.front().nom_produit,
              e.portee},
             Site_61() && (!fixe || etiquettes.empty()) ? 0.5 : 1});
    struct Document {
        QString chemin;
        std::vector<size_t> etiquettes;
    };
    std::vector<Document> documents;
    if (fixe) {
        Document doc{d.dossier + nom_fixe, {}};
        for (size_t n = 0; n < etiquettes.size(); ++n) doc.etiquettes.push_back(n);
        if (!etiquettes.empty()) documents.push_back(doc);
    } else {
        for (size_t n = 0; n < etiquettes.size(); ++n) {
            const Etiquette_a_ecrire& e = etiquettes[n];
            // Named after its label file, not its code alone: the languages of one label (E1.LLB,
            // E1_EN.LLB) each get their own document, and no two labels one name.
            const QString& base = lues[n].base;
            const QString nom = Site_61()
                                    ? base + QLatin1Char('_') +
                                          QString::number(e.etiquette.lignes.front().version_affichee) + d.nom.extension
                                    : foundation::Supprime_espaces(base + d.nom.extension, QStringLiteral("_"));
            documents.push_back(
                {d.dossier + Nom_libre(d.envoi, d.Lieux(), d.Adresse_ftp(), platform::Nom_fichier_nettoye(nom),
                                       lues[n].portee.code, lues[n].portee.langue),
                 {n}});
        }
    }

    QString dernier;
    int ecrits = 0;
    for (const Document& doc : documents) {
        std::vector<Etiquette_portee> portees;
        for (size_t n : doc.etiquettes) portees.push_back(lues[n].portee);
        if (fixe && !Prend_nom_commun(d.envoi, d.Lieux(), QFileInfo(doc.chemin).fileName(), portees)) continue;
        std::vector<Etiquette_a_ecrire> contenu;
        for (size_t n : doc.etiquettes) contenu.push_back(etiquettes[n]);
        const std::optional<QString> ecrit = Ecrit_document(d, doc.chemin, sorte, contenu);
        if (!ecrit) continue;  // its labels stay in the sending's folder
        dernier = *ecrit;
        for (size_t n : doc.etiquettes)
            if (!lues[n].portee.en_attente) ++ecrits;
        d.envoi.fichiers_joints << *ecrit;
        // On FTP the document leaves the folder once the server has it; else it waits for the next
        // send with its labels, which are counted when it leaves.
        if (!Livre_fichier_ecrit(d, *ecrit, portees)) continue;
        // The server has it: the copy in the folder is only in the way, and goes before the next
        // send on that channel anyway.
        if (d.Ftp() && !platform::Efface_fichier(*ecrit))
            Ecrit_journal(QStringLiteral("Document envoyé non supprimé : ") + *ecrit + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
        for (size_t n : doc.etiquettes) Livre(d, etiquettes[n].etiquette);
    }
    if (d.Ftp() && !documents.empty()) Ecrit_journal(QStringLiteral("Envois ftp terminés"));
    d.envoi.nb_elements_envoyes = int16_t(ecrits);
    Annonce_fichiers_crees(d, ecrits, dernier);
    return Issue_format::Traitee;
}

}  // namespace label_delivery
