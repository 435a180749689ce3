/*
 * Finds the formulas that have an XML file, holds their ticks in a grid, and sends the ticked
 * ones. The grid functions turn a list of formulas into rows and the ticked rows back into a list,
 * which Envoie_fichiers_xml then takes. For each formula it reads the record, writes a sheet and
 * copies the XML file, and only after the last one does it mail all the sheets together. The
 * sheets are temporary: they are deleted at the end of a run and when a run stops early. A missing
 * or unusable model changes the shared site configuration, so later sheets go to RTF too.
 */
#include "formats/premix_xml/premix_xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formats/documents/formula_documents.h"
#include "formats/documents/rtf_writer.h"
#include "formula/reader/formula_reader.h"
#include "foundation/services/file_helpers.h"
#include "foundation/services/mail.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid_model.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formats {

using foundation::Ecrit_journal;

namespace {

// Filling, reading and toggling the grid share this column and the mark below. The window writes
// the same 4 and "X" as literals, so they must change together.
constexpr int colonne_ok = 4;
const QString coche = QStringLiteral("X");

// Brings a cell to a plain whole number: "0012" gives "12", and decimals are dropped.
QString Nombre(const QString& cellule) { return QString::number(qlonglong(platform::Val(cellule))); }

}  // namespace

QString Nom_fichier_xml(const QString& numero, const QString& version) {
    return QStringLiteral("fo_") + numero + QLatin1Char('_') + version + QStringLiteral(".xml");
}

// The folder must end with a separator, because the archive folder and the file names are joined
// to it directly.
int Archive_fichiers_xml(const QString& origine, const QDate& limite) {
    const QDir dossier(origine);
    // Only the files directly in the folder are listed, so what is already in its archive
    // subfolder is not taken again.
    const QFileInfoList fichiers =
        dossier.entryInfoList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
    const QString archives = origine + QStringLiteral("Archives/");
    // A folder that cannot be made fails each copy into it, each journaled.
    if (!platform::Cree_dossier(archives))
        Ecrit_journal(QStringLiteral("Dossier d'archives non créé : ") + archives + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
    int deplaces = 0;
    for (const QFileInfo& f : fichiers) {
        // The limit day itself stays: with a limit of 10 March, a file of 9 March 23:59 goes and
        // one of 10 March 00:00 remains.
        if (f.lastModified() >= limite.startOfDay()) continue;
        // The original is deleted only after a successful copy, so a failed copy loses nothing. If
        // the deletion fails, the file exists in both places, is journaled and is not counted.
        if (foundation::Copie_fichier(f.absoluteFilePath(), archives + f.fileName(), true) &&
            platform::Efface_fichier(f.absoluteFilePath()))
            ++deplaces;
        else
            Ecrit_journal(QStringLiteral("Archivage impossible de ") + f.absoluteFilePath());
    }
    return deplaces;
}

QList<Formule_xml> Formules_avec_xml(const QStringList& lignes_selection, const QString& origine) {
    QList<Formule_xml> r;
    for (const QString& ligne : lignes_selection) {
        // Positions count from 0 here: name 0 to 29, number 30 to 39, version 40 to 44. A line too
        // short to reach the number gives an empty one and is dropped by the next test.
        const Formule_xml f{ligne.mid(30, 10).trimmed(), ligne.mid(40, 5).trimmed(), ligne.left(30).trimmed()};
        if (!f.numero.isEmpty() && QFileInfo(origine + Nom_fichier_xml(f.numero, f.version)).isFile()) r << f;
    }
    return r;
}

void Remplit_grille_xml(foundation::Modele_grille& grille, const QList<Formule_xml>& formules) {
    grille.Fixe_nb_colonnes(5);
    // Row 0 holds the titles, so formula i goes to row i + 1, and an empty list leaves the title
    // row alone.
    grille.Fixe_nb_lignes(int(formules.size()) + 1);
    grille.Fixe_lignes_fixes(1);
    grille.Fixe_colonnes_fixes(0);
    const QStringList titres = {QStringLiteral("N°"), QStringLiteral("Code"), QStringLiteral("Ver"),
                                QStringLiteral("Nom"), QStringLiteral("OK")};
    const int largeurs[] = {500, 1100, 500, 4000, 400};
    for (int c = 0; c < 5; ++c) {
        grille.Fixe_texte(0, c, titres[c]);
        grille.Fixe_largeur_colonne(c, largeurs[c]);
    }
    for (int i = 0; i < formules.size(); ++i) {
        const auto& f = formules[i];
        const int l = i + 1;
        grille.Fixe_texte(l, 0, QString::number(l));
        grille.Fixe_texte(l, 1, f.numero);
        grille.Fixe_texte(l, 2, f.version);
        grille.Fixe_texte(l, 3, f.nom);
        grille.Fixe_texte(l, colonne_ok, coche);
        grille.Fixe_alignement(l, 3, Qt::AlignLeft | Qt::AlignVCenter);
        grille.Fixe_alignement(l, colonne_ok, Qt::AlignCenter);
    }
}

QList<Formule_xml> Formules_cochees(const foundation::Modele_grille& grille) {
    QList<Formule_xml> r;
    // Starts below the titles. The formula is rebuilt from the cell texts, so columns 1 to 3 must
    // keep number, version and name in that order.
    for (int l = 1; l < grille.Nb_lignes(); ++l)
        if (grille.Texte(l, colonne_ok) == coche)
            r << Formule_xml{grille.Texte(l, 1), grille.Texte(l, 2), grille.Texte(l, 3)};
    return r;
}

void Bascule_plage_xml(foundation::Modele_grille& grille, int depart, int arrivee) {
    const int dernier = grille.Nb_lignes() - 1;
    // With no formula row there is nothing to toggle, and std::clamp below needs an upper bound
    // that is not under 1.
    if (dernier < 1) return;
    depart = std::clamp(depart, 1, dernier);
    arrivee = std::clamp(arrivee, 1, dernier);
    // Read once before the loop, since the loop also rewrites the pressed row. Pressing on ticked
    // row 5 and releasing on row 2 clears rows 2 to 5, including those already clear.
    const QString marque = grille.Texte(depart, colonne_ok) == coche ? QString() : coche;
    for (int l = std::min(depart, arrivee); l <= std::max(depart, arrivee); ++l)
        grille.Fixe_texte(l, colonne_ok, marque);
}

QString Corps_courriel_xml(const QStringList& codes) {
    QString corps = QStringLiteral("Envoi des formules au format XML\r\n");
    // The fifth code of a line is followed by a line break in place of the comma. Seven codes give
    // a line of five and a line of two, whose last ", " is cut below; five codes end on the line
    // break and nothing is cut.
    for (int i = 0; i < codes.size(); ++i)
        corps += codes[i] + ((i + 1) % 5 == 0 ? QStringLiteral("\r\n") : QStringLiteral(", "));
    if (corps.endsWith(QStringLiteral(", "))) corps.chop(2);
    return corps;
}

namespace {

// The sheet of one formula: on the site's RTF model when documents go through the model, else the
// RTF document alone. A model that is missing sends the rest of the session to the RTF output.
bool Ecrit_fiche(const formula::Type_formule& formule, const QString& fiche) {
    // A reference, not a copy: clearing WORD_PRESENT below lasts beyond this call.
    auto& site = foundation::configuration_site;
    if (site.WORD_PRESENT) {
        const QString modele = Chemin_modele_rje();
        Ecrit_journal(QStringLiteral("test pour le modèle ") + foundation::repertoire_modeles +
                      QStringLiteral("MODELE_RJE.DOC..."));
        switch (Etat_modele_rje(modele)) {
            case Etat_modele::Rtf:
                // Returns at once, so the RTF output below is reached only without the model, and
                // a failure to write on the model is not retried there.
                return Ecrit_document_sur_modele(
                    modele, fiche,
                    Paragraphes_formule(formule, doc_pr, true, true, Sortie_document::Word, Contexte_courant()), true);
            case Etat_modele::Absent:
                site.WORD_PRESENT = false;
                Ecrit_journal(QStringLiteral("Le modèle ") + foundation::repertoire_modeles +
                              QStringLiteral("MODELE_RJE.DOC n'est pas présent ..."));
                break;
            case Etat_modele::Inutilisable:
                site.WORD_PRESENT = false;
                platform::MsgBox(Message_modele_inutilisable(modele));
                break;
        }
    }
    Ecrit_journal(QStringLiteral("Avant écriture entete RTF..."));
    // The heading must be written first, as the formula goes into the same file; if it fails, the
    // formula is not attempted.
    return Ecrit_entete_rtf(fiche) && Ecrit_formule_document(formule, fiche, doc_pr, true, true);
}

// The sheets of the work folder, once mailed (or when the send stops): one that stays is said in
// the journal, and is written again by the next send of its formula.
void Supprime_fiches(const QStringList& fiches) {
    for (const QString& f : fiches)
        if (!platform::Efface_fichier(f))
            Ecrit_journal(QStringLiteral("Fiche non supprimée : ") + f + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
}

}  // namespace

Resultat_envoi_xml Envoie_fichiers_xml(const QList<Formule_xml>& formules, const QStringList& destinataires) {
    Resultat_envoi_xml r;
    const auto& u = factories::usine;
    const QString origine = platform::Avec_separateur_final(u.ORIGINE_XML);
    const QString destination = platform::Avec_separateur_final(u.DESTINATION_XML);
    for (const Formule_xml& ligne : formules) {
        // The same two normalised numbers serve for the XML name, the sheet name and the reading
        // of the formula.
        const QString numero = Nombre(ligne.numero), version = Nombre(ligne.version);
        const QString fichier = Nom_fichier_xml(numero, version);
        // The file may have gone since the grid was filled; the formula is then passed over
        // without a message and is not counted.
        if (!QFileInfo(origine + fichier).isFile()) continue;
        // The extension is chosen before the model is looked at. If the model proves absent, this
        // sheet keeps ".doc" and the following ones get ".rtf".
        const QString fiche =
            foundation::REP_TEMP + numero + QLatin1Char('-') + version +
            (foundation::configuration_site.WORD_PRESENT ? QStringLiteral(".doc") : QStringLiteral(".rtf"));
        Ecrit_journal(QStringLiteral("Avant la lecture de la formule ") + numero + QStringLiteral("..."));
        formula::Type_formule formule;
        int32_t v = int32_t(version.toLong());
        const int16_t lu = formula::Lit_formule(int32_t(numero.toLong()), v, formule);
        Ecrit_journal(QStringLiteral("Formule ") + numero + QStringLiteral(" lue..."));
        if (lu != formula::lecture_reussie) {
            // A sheet of an unread formula would be empty or another formula's: it is not sent.
            platform::MsgBox(QStringLiteral("Impossible de lire la formule ") + numero + QStringLiteral(" version ") +
                                 version + QStringLiteral(" : son fichier XML et sa fiche ne sont pas envoyés."),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
            continue;
        }
        Ecrit_journal(QStringLiteral("Avant envoi fichier vers DOC ou RTF..."));
        Ecrit_journal(QStringLiteral("Avant ajout dans fichier doc..."));
        if (!Ecrit_fiche(formule, fiche)) {
            platform::MsgBox(QStringLiteral("Impossible d'écrire la fiche ") + fiche + QStringLiteral(" !"),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
            // The run ends without a mail, but XML files copied for earlier formulas stay in the
            // destination, and the count and codes still tell of them. copie_echouee remains
            // false.
            Supprime_fiches(r.fiches);
            r.fiches.clear();
            return r;
        }
        // Noted before the copy, so that a failed copy deletes this sheet along with the earlier
        // ones.
        r.fiches << fiche;
        Ecrit_journal(QStringLiteral("Envoi des formules au format XML..."));
        Ecrit_journal(QStringLiteral("Avant la copie..."));
        if (!foundation::Copie_fichier(origine + fichier, destination + fichier, true)) {
            platform::MsgBox(
                QStringLiteral("Impossible d'atteindre le dossier '") + u.DESTINATION_XML + QStringLiteral("' !"),
                platform::Boutons::Ok, platform::Icone::Exclamation);
            r.copie_echouee = true;
            Supprime_fiches(r.fiches);
            r.fiches.clear();
            return r;
        }
        Ecrit_journal(QStringLiteral("Copie exécutée..."));
        ++r.nb_envoyees;
        r.codes << ligne.numero;
    }
    // Nothing to clean up here: a sheet in the list has either been counted or has ended the run
    // above.
    if (r.nb_envoyees == 0) return r;

    const QString liste = destinataires.join(QLatin1Char(','));
    if (liste.isEmpty()) {
        platform::MsgBox(QStringLiteral("Aucun destinataire n'est indiqué pour les fichiers XML de cette usine : les "
                                        "fichiers ont été copiés mais les fiches ne sont pas envoyées par courriel."),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
    } else {
        if (foundation::mode_debogage) platform::MsgBox(QStringLiteral("Avant Envoi_courriel_simple"));
        const auto envoi =
            foundation::Envoi_courriel_simple(sujet_courriel_xml, liste, Corps_courriel_xml(r.codes), r.fiches,
                                              {u.EMAIL_FORMULATEUR_USINE, u.NOM_USINE, u.CODE_USINE_ORBEN});
        if (foundation::mode_debogage) platform::MsgBox(QStringLiteral("Envoi_courriel_simple passé"));
        // Kept apart from the number sent, as the copies are not undone when the mail fails.
        r.courriel_envoye = envoi.envoye;
        if (!envoi.envoye)
            platform::MsgBox(QStringLiteral("Les fichiers XML ont été copiés mais le courriel n'est pas parti :\n") +
                                 envoi.Message(),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
        else if (r.nb_envoyees == 1)
            platform::MsgBox(QStringLiteral("Cette formule a été envoyée à l'adresse ") + liste + QStringLiteral(" !"));
        else
            platform::MsgBox(QStringLiteral("Ces ") + QString::number(r.nb_envoyees) +
                             QStringLiteral(" formules ont été envoyées à l'adresse ") + liste + QStringLiteral(" !"));
    }
    // Must follow the mail, which takes these files as attachments. It also runs when there was no
    // recipient or the mail failed. The list itself is kept, so the result names files that have
    // been deleted.
    Supprime_fiches(r.fiches);
    return r;
}

}  // namespace formats
