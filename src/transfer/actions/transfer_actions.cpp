/*
 * Prints, forces to produced or deletes the formulas picked in the transfer lists, and cuts list
 * lines into the fields that other screens need. A selection arrives as lines of fixed-column
 * text, so column positions are the contract between these functions and whatever builds the
 * lists. The origin held in the shared factory record decides whether printing and forcing apply
 * and which path they take. Printing database formulas goes through a temporary RJE file, written
 * formula by formula, handed to a document printer, then removed.
 */
#include "transfer/actions/transfer_actions.h"

#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formats/documents/formula_documents.h"
#include "formats/sheets/formula_sheets.h"
#include "formula/formulation/production_validation.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/reader/formula_reader.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/label_station_config.h"
#include "foundation/startup/site_config.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/code_upkeep/formula_detail.h"
#include "transfer/lists/list_lines.h"

namespace transfer {

namespace {


using factories::usine;
using foundation::configuration_site;
using foundation::Ecrit_journal;
using platform::MsgBox;

// Any answer other than Yes counts as a refusal, so callers can return at once on false.
bool Oui(const QString& question) { return MsgBox(question, platform::Boutons::OuiNon) == platform::Reponse::Oui; }

// A number field of a line as the text of its numeric value ("" for a blank field gives "0").
QString Nombre(const QString& champ) { return QString::number(qint64(platform::Val(champ.trimmed()))); }

// The print's work file: rewritten from its first formula by the next print, so one that stays is
// only in the way (journaled).
void Retire_fichier_travail(const QString& chemin) {
    if (!platform::Efface_fichier(chemin))
        Ecrit_journal(QStringLiteral("Fichier de travail non supprimé : ") + chemin + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
}

}  // namespace

// Built from the temp folder and the factory code alone, with nothing specific to one print, so
// successive prints for a factory reuse the same path.
QString Nom_fichier_rje_temporaire() { return Nom_fichier_fiche(foundation::REP_TEMP, usine.CODE_USINE_ORBEN); }

namespace {

// Origin "TEXTE": each selected RJE file printed as it is.
int Imprime_fichiers_rje(const QStringList& fichiers) {
    // Files in another format are not printed: the result is 0, with no message.
    if (usine.FORMAT_FICHIER_FORM != QLatin1String("RJE")) return 0;
    int n = 0;
    for (const QString& ligne : fichiers) {
        // The name is the line's text up to its first space: "F123 450" gives F123, to which the
        // folder and ".RJE" are added.
        const QString nom = ligne.section(QLatin1Char(' '), 0, 0);
        n += formats::Imprime_document_formules(usine.CHEMIN_FICHIER_FORM + nom + QStringLiteral(".RJE"),
                                                QStringLiteral("DOC(MIX)"), true, false);
    }
    return n;
}

}  // namespace

// Returns the printed count, or 0 when nothing could be printed. The current line matters only for
// origin "ORBEN": text files are dealt with before that test, and its absence gives a silent 0.
int Imprime_formules(const QStringList& formules, bool ligne_courante, const QStringList& fichiers) {
    const QString chemin = Nom_fichier_rje_temporaire();
    if (usine.TYPE_ORIGINE != QLatin1String("ORBEN") && usine.TYPE_ORIGINE != QLatin1String("TEXTE")) {
        MsgBox(QStringLiteral("Commencez par sélectionner une formule !"));
        return 0;
    }
    if (usine.TYPE_ORIGINE == QLatin1String("TEXTE")) return Imprime_fichiers_rje(fichiers);
    if (!ligne_courante) return 0;

    int comptees = 0;
    int ecrites = 0;
    // Must stay a named variable: it lives until the function returns and so spans every read and
    // the print itself, whereas an unnamed temporary would be destroyed on this line.
    const formula::Noms_formulation_gardes noms_pendant_impression;
    for (const QString& texte : formules) {
        ++comptees;
        const Ligne_formule ligne = Lit_ligne_formule(texte);
        int32_t version = int32_t(platform::Val(ligne.version_interne));
        formula::Type_formule formule;
        if (formula::Lit_formule(int32_t(platform::Val(ligne.numero)), version, formule,
                                 QStringLiteral("ST_PFO_GS.AANDEEL DESC")) != formula::lecture_reussie)
            continue;  // the reader said why
        if (formula::Ecrit_formule_rje(formule, chemin, comptees > 1, int32_t(platform::Val(ligne.numero)), version,
                                       true, false))
            ++ecrites;
    }
    // Reached with an empty selection or when every formula failed to be read or written; no
    // document is started.
    if (comptees == 0 || ecrites == 0) {
        Retire_fichier_travail(chemin);
        return 0;
    }

    // The order of the tests matters: factory 30 gets its own DOC(MP) document even where Word is
    // present. The Word call's result serves only as success or failure, so the count comes from
    // the formulas written: 5 selected with 1 unreadable gives 4. The other branches return the
    // printer's own count.
    int imprimees = 0;
    if (int(platform::Val(usine.CODE_USINE_ORBEN)) == 30)
        imprimees = formats::Imprime_document_formules(chemin, QStringLiteral("DOC(MP)"), false, false);
    else if (configuration_site.WORD_PRESENT)
        imprimees = formats::Imprime_document_word(chemin, QStringLiteral("DOC(MIX)"), true) ? ecrites : 0;
    else
        imprimees = formats::Imprime_document_formules(
            chemin, QStringLiteral("DOC(") + usine.IMPRESSION_FORM_TYPE + QStringLiteral(")"),
            usine.IMPRESSION_FORM_ANALYSE, usine.IMPRESSION_FORM_PAYSAGE);
    // The work file holds the formulas only for the time of the print.
    Retire_fichier_travail(chemin);
    return imprimees;
}

// False means nothing was attempted: wrong origin, empty selection or a refusal. True means the
// loop ran, even if some formulas failed; each failure has its own message and does not stop the
// next.
bool Force_formules(const QStringList& formules) {
    if (usine.TYPE_ORIGINE != QLatin1String("ORBEN")) return false;
    if (formules.isEmpty()) {
        MsgBox(QStringLiteral("Commencez par sélectionner au moins une formule !"));
        return false;
    }
    if (!Oui(QStringLiteral("Etes-vous sûr de vouloir passer ces formules à l'état 'produites' sans les transférer ?")))
        return false;
    // 01/01/2000 marks a version recorded as produced without a real production.
    const QDate sans_production(2000, 1, 1);
    for (const QString& texte : formules) {
        const Ligne_formule ligne = Lit_ligne_formule(texte);
        // Journaled before the attempt, so a formula that then fails leaves a trace too.
        Ecrit_journal(QStringLiteral("Forçage de la formule ") + ligne.numero + QStringLiteral(" version ") +
                      ligne.version_interne);
        // The version is taken from the last 10 characters of the line, so that field must remain
        // at its very end.
        if (!formula::Valide_formule_en_production(int32_t(platform::Val(ligne.numero)),
                                                   int32_t(platform::Val(platform::Right(texte, 10))), sans_production))
            MsgBox(QStringLiteral("Problème pour valider la formule ") + texte.left(30).trimmed() +
                   QStringLiteral(" !"));
    }
    return true;
}

// True once both questions are accepted, even if some files could not be deleted; false leaves
// every file in place.
bool Supprime_fichiers_formules(const QStringList& fichiers, const QString& dossier, const QString& extension) {
    if (fichiers.isEmpty()) {
        MsgBox(QStringLiteral("Commencez par sélectionner des fichiers formules à supprimer !"));
        return false;
    }
    const QString fin =
        fichiers.size() == 1 ? QStringLiteral(" ce fichier formule ?") : QStringLiteral(" ces fichiers formules ?");
    if (!Oui(QStringLiteral("Etes-vous sûr de vouloir supprimer") + fin)) return false;
    if (!Oui(QStringLiteral("Attention, cette action est irreversible, voulez-vous continuer ?"))) return false;
    // A separator is added only if missing: "C:/F" becomes "C:/F/", while "C:/F\" is kept. An
    // empty folder stays empty, since adding a slash would point to the root.
    QString base = dossier;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    QStringList echecs;
    for (const QString& ligne : fichiers) {
        // The name occupies the first 30 columns, padding removed; the extension is expected
        // without its dot.
        const QString chemin = base + ligne.left(30).trimmed() + QStringLiteral(".") + extension;
        Ecrit_journal(QStringLiteral("Suppression du fichier ") + chemin);
        // Gone already is not deleted by this command: named as a failure.
        if (!QFileInfo::exists(chemin) || !platform::Efface_fichier(chemin)) echecs << chemin;
    }
    // A file already gone, or locked, is named; the others are deleted all the same.
    if (!echecs.isEmpty())
        MsgBox(QStringLiteral("Impossible de supprimer le fichier ") + echecs.join(QStringLiteral(", ")) +
               QStringLiteral(" !"));
    return true;
}

// Numbering runs on across both lists, those to send first: 2 to send and 3 already sent give 1 to
// 5. The texts come from columns 1-12, 13-50 and 51-60.
QList<QStringList> Lignes_choix_etiquettes(const QStringList& a_envoyer, const QStringList& deja_envoyees) {
    QList<QStringList> lignes;
    for (const QString& texte : a_envoyer + deja_envoyees)
        lignes << QStringList{QString::number(lignes.size() + 1), texte.left(12).trimmed(),
                              platform::Mid(texte, 13, 38).trimmed(), platform::Mid(texte, 51, 10).trimmed()};
    return lignes;
}

// Columns 1-30, 31-40, 41-43 and 77-86, counted from 1. The values are placed by position, so
// their order must follow the member order of Detail_formule.
Detail_formule Detail_de_ligne_formule(const QString& ligne) {
    return {ligne.left(30).trimmed(), Nombre(platform::Mid(ligne, 31, 10)), Nombre(platform::Mid(ligne, 41, 3)),
            Nombre(platform::Mid(ligne, 77, 10)), QStringLiteral("ORBEN")};
}

// Only the number and the tag are filled. The first 10 characters go through a numeric conversion
// that drops leading zeros: "0000012345" gives "12345".
Detail_formule Detail_de_fichier_formule(const QString& ligne, const QString& format) {
    Detail_formule d;
    d.spec = Nombre(ligne.left(10));
    d.tag = format;
    return d;
}

// On an unknown origin the result is false and info is left untouched. Both fills are positional
// and must follow the member order of Info_etiquette.
bool Info_de_ligne_etiquette(const QString& ligne, const QString& origine, Info_etiquette& info) {
    if (origine == QLatin1String("ORBEN")) {
        info = {ligne.left(12).trimmed(),
                platform::Mid(ligne, 81, 10).trimmed(),
                origine,
                QString(),
                platform::Mid(ligne, 51, 10).trimmed(),
                platform::Mid(ligne, 13, 38).trimmed(),
                platform::Mid(ligne, 91, 10).trimmed()};
        return true;
    }
    if (origine == QLatin1String("TEXTE")) {
        // A text line supplies only its name: the second field is fixed at "0", the address comes
        // from the label station's configuration, and the last three stay empty.
        info = {ligne.left(30).trimmed(),
                QStringLiteral("0"),
                origine,
                foundation::configuration_etiquette.Adresse_DUMP,
                {},
                {},
                {}};
        return true;
    }
    return false;
}

// A null pointer stands for no current line; the user is told and formule keeps its previous
// content.
bool Formule_de_ligne_courante(const QString* ligne, Formule_supplementee& formule) {
    if (!ligne) {
        MsgBox(QStringLiteral("Sélectionnez d'abord une formule !"));
        return false;
    }
    formule = {platform::Mid(*ligne, 31, 10).trimmed(), ligne->left(30).trimmed()};
    return true;
}

}  // namespace transfer
