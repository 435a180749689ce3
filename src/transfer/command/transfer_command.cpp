/*
 * Carries out the formula and raw-material transfers on plain structs that stand for the window,
 * reaching it through optional callbacks. A formula transfer gathers the selection into one work
 * file, by extraction or from text files depending on the factory's origin, may let the user
 * narrow it, hands it to the dispatcher, then archives, asks for labels and cleans up. Raw
 * materials take a shorter path: RM.TMP is written, then copied. Settings are read from the shared
 * `usine` record throughout, so the current factory must not change during a transfer.
 */
#include "transfer/command/transfer_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "factories/record/factory_record.h"
#include "formula/extraction/extraction.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/formulation/versions.h"
#include "formula/import/formula_import.h"
#include "formula/raw_materials/rm_file.h"
#include "formula/reader/formula_reader.h"
#include "formula/rje/rje_file.h"
#include "formula/sent_list/sent_list.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/actions/transfer_actions.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/lists/list_lines.h"

namespace transfer {

namespace {

using factories::usine;
using foundation::Ecrit_journal;

// Calling an empty std::function throws, hence the test: the window may leave this callback out.
void Avance(const Commande_formules& c, const QString& texte) {
    if (c.avance) c.avance(texte);
}

int Nombre_selectionnes(const std::vector<bool>& selection) {
    int n = 0;
    for (bool s : selection) n += s ? 1 : 0;
    return n;
}

// Versions compare as numbers, so 10 ranks above 9, where text order would say the reverse. Text
// that is not a number counts as 0.
int64_t Version_interne(const QString& ligne) { return Lit_ligne_formule(ligne).version_interne.toLongLong(); }

// The gathering of a formulation origin: the number of formulas written, -1 when the user stopped.
int Rassemble_orben(Commande_formules& c, const QString& fichier) {
    const int n = Nombre_selectionnes(c.selection);
    if (n == 0) {
        platform::MsgBox(QStringLiteral("Commencez par sélectionner au moins une formule !"));
        return -1;
    }
    // This clears entries of c.selection itself, so the loop below and the caller both see the
    // reduced selection.
    if (Reduit_versions(c.lignes, c.selection))
        platform::MsgBox(QStringLiteral(
            " vous avez essayé d'envoyer plusieurs versions de la même formule, seule la dernière sera envoyée."));
    const QString question = n == 1 ? QStringLiteral("Etes-vous sûr de vouloir transférer cette formule ?")
                                    : QStringLiteral("Etes-vous sûr de vouloir transférer ces formules ?");
    if (platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return -1;
    // The flag stays up for the extraction loop and is lowered after it; a return added in between
    // would have to lower it too.
    formula::transfert_en_cours = true;
    Avance(c, QStringLiteral("en cours de transfert..."));
    // Only a CSV file sent as TEXTE or EMAIL asks for an explicit sort of the extracted lines; the
    // other cases pass an empty order.
    const bool csv =
        (usine.TYPE_DEST_USINE == QLatin1String("TEXTE") || usine.TYPE_DEST_USINE == QLatin1String("EMAIL")) &&
        usine.FORMAT_FICHIER_FORM_DEST_USINE == QLatin1String("CSV");
    const QString ordre = csv ? QStringLiteral("SY_GS.CODE_ADM DESC") : QString();
    // Nothing below reads this object: its lifetime is what matters, from here to the return,
    // across the whole loop.
    const formula::Noms_formulation_gardes noms_pendant_envoi;
    int ecrites = 0;
    for (size_t i = 0; i < c.selection.size(); ++i) {
        if (!c.selection[i]) continue;
        const Ligne_formule l = Lit_ligne_formule(c.lignes.value(int(i)));
        const int32_t numero = l.numero.toInt();
        const int32_t version = l.version_interne.toInt();
        // The question about a newer version already sent is asked in state 0 alone. A refusal
        // skips this formula and the loop goes on; if all are refused the count stays 0 and the
        // caller reports nothing to transfer.
        if (c.etat == 0 && formula::Renvoie_version_validee(numero, version, false) != 0 &&
            platform::MsgBox(QStringLiteral("Une version plus récente de la formule ") + l.numero + QLatin1Char('/') +
                                 l.version_interne +
                                 QStringLiteral(" a déjà été envoyée en usine, voulez-vous envoyer cette version "
                                                "malgré tout ?"),
                             platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
            continue;
        Avance(c, l.numero + QStringLiteral(" en cours de transfert..."));
        Ecrit_journal(QStringLiteral("Extraction de ") + l.numero + QLatin1Char(',') + l.version_interne);
        // `ecrites > 0` is false until something has been written, so the first formula starts the
        // file anew and the later ones add to it.
        ecrites += formula::Extrait_formule_rje(numero, version, fichier, ecrites > 0, ordre, true, c.kaplund);
    }
    formula::transfert_en_cours = false;
    return ecrites;
}

// The gathering of a text origin: the number of files gathered; -1 (said) when the work file could
// not take one whole, so that no formula leaves cut.
int Rassemble_texte(Commande_formules& c, const QString& fichier) {
    // The chosen format is the extension unless the typed name holds a dot. Then all that follows
    // its first dot is taken: "LOT.A.TXT" gives "A.TXT". Transfert_formules repeats this rule when
    // it archives, and both must agree for it to find the same files.
    QString extension = c.format_texte;
    if (!c.nom_texte.isEmpty() && c.nom_texte.contains(QLatin1Char('.')))
        extension = c.nom_texte.mid(c.nom_texte.indexOf(QLatin1Char('.')) + 1);
    if (c.courante_texte < 0) {
        platform::MsgBox(QStringLiteral("Choisissez un fichier dans la liste !"));
        return 0;
    }
    formula::transfert_en_cours = true;
    int n = 0;
    const QString format = usine.FORMAT_FICHIER_FORM;
    for (size_t i = 0; i < c.selection_texte.size(); ++i) {
        if (!c.selection_texte[i]) continue;
        // The file name is the first 30 characters of the line, trimmed. The folder is put in
        // front as it stands, so the setting must end with its separator.
        const QString source =
            usine.CHEMIN_FICHIER_FORM + c.lignes_texte.value(int(i)).left(30).trimmed() + QLatin1Char('.') + extension;
        if (format == QLatin1String("RJE")) {
            std::optional<QByteArray> contenu = platform::Lit_fichier_octets(source);
            if (!contenu) {
                Ecrit_journal(QStringLiteral("Impossible de reprendre le fichier ") + source);
                continue;
            }
            // Without a final line end, the first line of the next file would be joined to the
            // last line of this one.
            if (!contenu->isEmpty() && !contenu->endsWith('\n')) *contenu += "\r\n";
            // The test is on files gathered, not on the row: if the first selected file cannot be
            // read, n is still 0 and the next one starts the work file anew.
            const bool ecrit = n == 0 ? platform::Ecrit_fichier_octets(fichier, *contenu)
                                      : platform::Ajoute_octets_entiers(fichier, *contenu);
            if (!ecrit) {
                formula::transfert_en_cours = false;
                platform::MsgBox(QStringLiteral("Le fichier de travail ") + fichier +
                                     QStringLiteral(" n'a pas pu être écrit (") + platform::Erreur_ecriture() +
                                     QStringLiteral(") : aucune formule n'est envoyée !"),
                                 platform::Boutons::Ok, platform::Icone::Exclamation);
                return -1;
            }
            ++n;
        } else if (format == QLatin1String("ALL")) {
            // A failed import is not counted, so the last argument stays false until one file has
            // gone in.
            if (formula::Importe_fichier_formules(source, fichier, n > 0)) ++n;
        }
    }
    formula::transfert_en_cours = false;
    return n;
}

}  // namespace

// Compares each selected line with the selected lines after it and drops the lower version of each
// pair. With versions 3, 5 and 4 of one formula, 3 falls to 5 and the scan moves on, then 5
// removes 4, leaving 5. Lines of other formulas are untouched.
bool Reduit_versions(const QStringList& lignes, std::vector<bool>& selection) {
    bool reduit = false;
    for (size_t a = 0; a < selection.size(); ++a) {
        if (!selection[a]) continue;
        const QString numero_a = Lit_ligne_formule(lignes.value(int(a))).numero;
        for (size_t b = a + 1; b < selection.size(); ++b) {
            if (!selection[b] || Lit_ligne_formule(lignes.value(int(b))).numero != numero_a) continue;
            reduit = true;
            // On equal versions the later line is kept. Once line a is deselected it must not
            // remove others, hence the break.
            if (Version_interne(lignes.value(int(b))) >= Version_interne(lignes.value(int(a)))) {
                selection[a] = false;
                break;
            }
            selection[b] = false;
        }
    }
    return reduit;
}

// Collects the number and version pairs of the old selected lines, then looks each new line up
// among them. The result has one entry per new line, all false when nothing was selected, and a
// pair that has left the list is simply lost.
std::vector<bool> Reporte_selection(const QStringList& anciennes, const std::vector<bool>& selection,
                                    const QStringList& nouvelles) {
    QSet<std::pair<QString, QString>> choisies;
    for (size_t i = 0; i < selection.size() && i < size_t(anciennes.size()); ++i) {
        if (!selection[i]) continue;
        const Ligne_formule l = Lit_ligne_formule(anciennes.at(qsizetype(i)));
        choisies.insert({l.numero, l.version_interne});
    }
    std::vector<bool> resultat(size_t(nouvelles.size()), false);
    if (choisies.isEmpty()) return resultat;
    for (qsizetype i = 0; i < nouvelles.size(); ++i) {
        const Ligne_formule l = Lit_ligne_formule(nouvelles.at(i));
        resultat[size_t(i)] = choisies.contains({l.numero, l.version_interne});
    }
    return resultat;
}

// The order matters: the comment is checked before anything is gathered, the file is complete
// before the user chooses from it, archiving waits for the result of the send, and the work file
// goes last.
void Transfert_formules(Commande_formules& c) {
    const QString fichier = Nom_fichier_rje_temporaire();
    // Stored program-wide before the check, so a refused transfer also replaces the previous
    // comment.
    commentaire_envoi = c.commentaire.trimmed();
    if (commentaire_envoi.isEmpty() && usine.COMMENTAIRE_FORM_OBLIGATOIRE) {
        platform::MsgBox(QStringLiteral("Le commentaire doit obligatoirement être renseigné !"));
        return;
    }
    int rassemblees = 0;
    if (usine.TYPE_ORIGINE == QLatin1String("ORBEN")) {
        rassemblees = Rassemble_orben(c, fichier);
        if (rassemblees < 0) return;
    } else if (usine.TYPE_ORIGINE == QLatin1String("TEXTE")) {
        rassemblees = Rassemble_texte(c, fichier);
        if (rassemblees < 0) return;
    }
    formula::nb_elements_envoyes = int16_t(rassemblees);
    // The work file is written again from its first formula by the next send: one that stays is
    // only in the way (journaled).
    const auto fin = [&] {
        Avance(c, QString());
        if (!platform::Efface_fichier(fichier))
            Ecrit_journal(QStringLiteral("Fichier de travail non supprimé : ") + fichier + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
    };
    // An origin other than ORBEN or TEXTE also ends here, since nothing was gathered. The clean-up
    // comes before the message, so the progress line is gone while the box is open.
    if (rassemblees == 0) {
        fin();
        platform::MsgBox(QStringLiteral("Rien à transférer !"));
        return;
    }
    // A choice turned down ends the transfer with no further message. With the choice offered but
    // no callback set, the whole file is sent. The XML list is opened only when no choice is
    // offered.
    if (c.choix_offert) {
        if (c.selection_dans_rje && !c.selection_dans_rje(fichier)) {
            fin();
            return;
        }
    } else if (usine.ENVOI_XML && c.liste_xml) {
        c.liste_xml();
    }
    const Bilan_envoi bilan = Envoie_formules_usine(fichier, c.impression, c.kaplund, false);
    Avance(c, QString());
    // The list is refilled only if state 0 is the one shown and the date update was ticked.
    if (c.etat == 0 && c.maj_dt_pd && c.rafraichit_formules) c.rafraichit_formules();
    // The origin files are archived only once every destination has their formulas: a file whose
    // send failed stays in the list, to be sent again.
    if (usine.TYPE_ORIGINE == QLatin1String("TEXTE") && usine.SUPPRESSION_FORM_TEXTE_ORIGINE && bilan.livre) {
        const QString archives = usine.CHEMIN_FICHIER_FORM + QStringLiteral("ARCHIVES/");
        QString extension = c.format_texte;
        if (!c.nom_texte.isEmpty() && c.nom_texte.contains(QLatin1Char('.')))
            extension = c.nom_texte.mid(c.nom_texte.indexOf(QLatin1Char('.')) + 1);
        QStringList restes;
        for (size_t i = 0; i < c.selection_texte.size(); ++i) {
            if (!c.selection_texte[i]) continue;
            const QString nom = c.lignes_texte.value(int(i)).left(30).trimmed() + QLatin1Char('.') + extension;
            // The original goes only once its archived copy is there.
            const auto contenu = platform::Lit_fichier_octets(usine.CHEMIN_FICHIER_FORM + nom);
            // The tests run in order and stop at the first failure: read, create the folder, write
            // the copy, delete the original. A file copied but not deleted is therefore in both
            // folders, and is reported as remaining.
            if (!contenu || !platform::Cree_dossier(archives) ||
                !platform::Remplace_fichier_octets(archives + nom, *contenu) ||
                !platform::Efface_fichier(usine.CHEMIN_FICHIER_FORM + nom))
                restes << nom;
        }
        // Sent, but still in the list of files to send: the user knows why.
        if (!restes.isEmpty())
            platform::MsgBox(QStringLiteral("Les fichiers formules envoyés ") + restes.join(QStringLiteral(", ")) +
                                 QStringLiteral(" n'ont pas pu être archivés dans ") + archives +
                                 QStringLiteral(" : ils restent dans ") + usine.CHEMIN_FICHIER_FORM +
                                 QStringLiteral(" !"),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
        // Done even when some files stayed behind, since the others have left the folder.
        if (c.rafraichit_fichiers_texte) c.rafraichit_fichiers_texte();
    }
    // Asked whether or not the delivery was complete, and before the work file is removed.
    if (demande_etiquettes_formules) demande_etiquettes_formules(c);
    fin();
    platform::MsgBox(Message_fin_transfert(bilan), platform::Boutons::Ok,
                     bilan.livre ? platform::Icone::Aucune : platform::Icone::Exclamation);
}

// Reads the whole file into memory before touching the destination, so an unreadable source leaves
// the previous destination file in place.
bool Copie_fichier_mp(const QString& dossier) {
    const QString genre = usine.TYPE_DEST_MP;
    if (genre != QLatin1String("TEXTE") && genre != QLatin1String("EMAIL") && genre != QLatin1String("FTP"))
        return true;
    const QString nom = usine.NOM_FICHIER_MP_DEST.isEmpty() ? QStringLiteral("RM.TMP") : usine.NOM_FICHIER_MP_DEST;
    // Folder and name are joined as they stand: the setting must end with its separator.
    const QString cible = usine.CHEMIN_FICHIER_MP_DEST + nom;
    // The destination's file is replaced only by a complete copy.
    const auto contenu = platform::Lit_fichier_octets(dossier + QStringLiteral("RM.TMP"));
    if (contenu && platform::Cree_dossier(QFileInfo(cible).absolutePath()) &&
        platform::Remplace_fichier_octets(cible, *contenu))
        return true;
    // `contenu` tells the two causes apart: the write error text makes sense only if the source
    // was read.
    platform::MsgBox(QStringLiteral("Impossible de copier le fichier des matières premières vers ") + cible +
                         QStringLiteral(" (") +
                         (contenu ? platform::Erreur_ecriture() : QStringLiteral("le fichier ne peut être lu")) +
                         QStringLiteral(") !"),
                     platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

// The count is reset first, so each early return leaves 0 and not the figure of the transfer
// before.
void Transfert_matieres(Commande_matieres& c) {
    nb_matieres_envoyees = 0;
    if (usine.TYPE_ORIGINE != QLatin1String("ORBEN")) return;
    const int n = Nombre_selectionnes(c.selection);
    if (n == 0) {
        platform::MsgBox(QStringLiteral("Commencez par sélectionner au moins une matière première !"));
        return;
    }
    const QString question = n == 1 ? QStringLiteral("Etes-vous sûr de vouloir transférer cette matière ?")
                                    : QStringLiteral("Etes-vous sûr de vouloir transférer ces matières ?");
    if (platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    const auto avance = [&](const QString& t) {
        if (c.avance) c.avance(t);
    };
    avance(QStringLiteral("en cours de transfert..."));
    int ecrites = 0;
    // Copie_fichier_mp looks for this same name in the folder it is given, so the two must change
    // together.
    const QString rm = foundation::REP_TEMP + QStringLiteral("RM.TMP");
    for (size_t i = 0; i < c.selection.size(); ++i) {
        if (!c.selection[i]) continue;
        const QString numero = Numero_ligne_mp(c.lignes.value(int(i)));
        avance(numero + QStringLiteral(" en cours de transfert..."));
        // A raw material that fails is not counted, and the file is started anew until a first one
        // succeeds.
        if (formula::Extrait_matiere_premiere_rm(numero.toInt(), rm, ecrites > 0)) ++ecrites;
    }
    // Set before the copy: it counts what was written to RM.TMP, even if the copy then fails.
    nb_matieres_envoyees = int16_t(ecrites);
    if (ecrites != 0) {
        avance(QStringLiteral("Envoi du fichier matières en cours..."));
        // A failed copy has already shown its own message, so only success is announced here.
        if (Copie_fichier_mp(foundation::REP_TEMP))
            platform::MsgBox(ecrites == 1 ? QStringLiteral("Matière première transférée !")
                                          : QStringLiteral("Matières premières transférées !"));
    }
    avance(QString());
}

// One line per formula in the order of formules_lues, with none left out, because the choice
// window uses row numbers as indexes into that list.
QStringList Lignes_choix_formules() {
    QStringList lignes;
    for (const formula::Type_formule& f : formula::formules_lues)
        lignes << foundation::Cadre_gauche(f.code_gestion, 12) + foundation::Cadre_gauche(f.nom, 80) + f.code_usine;
    return lignes;
}

// Relies on formules_lues still being the list the indexes were chosen from; reading another file
// in between would make them point to other formulas.
bool Reecrit_formules_choisies(const QString& chemin, const std::vector<int>& indices) {
    // Written beside the file, which it replaces only once every chosen formula is in: a formula
    // the file could not take is not left out without a word (its writer said so).
    const QString provisoire = chemin + QStringLiteral(".CHOIX");
    // The loop has no special case for its first formula, so a file left by an earlier attempt
    // must be gone before it starts. If it cannot be removed, nothing is written.
    if (!platform::Efface_fichier(provisoire)) return false;
    bool ecrit = false;
    for (int i : indices) {
        // An index outside the list is passed over, not treated as a failure: with 3 formulas, {1,
        // 7} writes only the second.
        if (i < 0 || size_t(i) >= formula::formules_lues.size()) continue;
        // The writer is given a copy, so the list read stays as it is whatever happens to the
        // argument.
        formula::Type_formule f = formula::formules_lues[size_t(i)];
        if (!formula::Ecrit_formule_rje(f, provisoire, true, 0, 0, true, false)) {
            static_cast<void>(platform::Efface_fichier(provisoire));  // the failure is the answer
            return false;
        }
        ecrit = true;
    }
    // Nothing chosen that the list holds: nothing is left to send.
    if (!ecrit) {
        static_cast<void>(platform::Efface_fichier(chemin));
        return false;
    }
    // Up to this rename the original file is untouched, so a failure while writing leaves it
    // whole.
    return platform::Renomme_fichier(provisoire, chemin);
}

}  // namespace transfer
